#include "app/kv_command.h"

#include "engine/storage/sqlite_key_value_store.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <ostream>

namespace rl {

namespace {

template <class Number>
std::optional<Number> ParseWhole(std::string_view text) {
    Number number{};
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end) return std::nullopt;
    return number;
}

std::optional<StoredValue> ParseInt(std::string_view text) {
    if (auto number = ParseWhole<int32_t>(text)) return std::make_optional<StoredValue>(int64_t{*number});
    return std::nullopt;
}

// Only finite floats: "inf" and "nan" stay text under Auto, and NaN cannot be stored at all.
std::optional<StoredValue> ParseFloat(std::string_view text) {
    if (auto number = ParseWhole<float>(text); number && std::isfinite(*number))
        return std::make_optional<StoredValue>(double{*number});
    return std::nullopt;
}

// What the store will hold for the command's value, or nothing when it does not parse as asked.
std::optional<StoredValue> ParseValue(const KvCommand& command) {
    switch (command.type) {
    case KvCommand::ValueType::Int:
        return ParseInt(command.value);
    case KvCommand::ValueType::Float:
        return ParseFloat(command.value);
    case KvCommand::ValueType::String:
        return std::make_optional<StoredValue>(command.value);
    case KvCommand::ValueType::Auto:
        break;
    }
    if (auto number = ParseInt(command.value)) return number;
    if (auto number = ParseFloat(command.value)) return number;
    return std::make_optional<StoredValue>(command.value);
}

// Floats go in as floats, so a double that is exactly one shows as the float it was (0.1, not
// 0.10000000149011612); any other double, as another program may have stored, shows in full.
std::string FormatValue(const StoredValue& value) {
    if (const auto* number = std::get_if<int64_t>(&value)) return fmt::format("{}", *number);
    if (const auto* number = std::get_if<double>(&value)) {
        if (FitsFloat(*number) && static_cast<double>(static_cast<float>(*number)) == *number)
            return fmt::format("{}", static_cast<float>(*number));
        return fmt::format("{}", *number);
    }
    return std::get<std::string>(value);
}

bool Store(SqliteKeyValueStore& store, const std::string& key, const StoredValue& value) {
    if (const auto* number = std::get_if<int64_t>(&value))
        return store.SetInt(key, static_cast<int32_t>(*number));
    if (const auto* number = std::get_if<double>(&value))
        return store.SetFloat(key, static_cast<float>(*number));
    return store.SetString(key, std::get<std::string>(value));
}

// No store there, and nothing in the way of one: its folder, or the nearest of that folder's
// ancestors that exists, is a folder. (A data folder that is a file is an unusable store instead.)
bool NeverMade(const std::filesystem::path& store) {
    std::error_code error;
    if (std::filesystem::exists(store, error) || error) return false;
    std::filesystem::path folder = store.parent_path();
    while (!folder.empty() && !std::filesystem::exists(folder, error)) {
        if (error) return false;
        folder = folder.parent_path();
    }
    return folder.empty() || std::filesystem::is_directory(folder, error);
}

int List(SqliteKeyValueStore& store, std::ostream& out) {
    for (const KeyValueEntry& entry : store.List())
        out << entry.key << '\t' << TypeName(entry.value) << '\t' << FormatValue(entry.value) << '\n';
    return 0;
}

int Get(const std::optional<StoredValue>& value, const std::string& key, std::ostream& out,
        std::ostream& err) {
    if (!value) {
        err << "no such key: " << key << '\n';
        return 1;
    }
    out << FormatValue(*value) << '\n';
    return 0;
}

int Set(SqliteKeyValueStore& store, const std::string& key, const StoredValue& value, std::ostream& out,
        std::ostream& err) {
    if (!Store(store, key, value)) {
        err << "not stored: " << key << '\n';
        return 1;
    }
    out << "set " << key << " = " << FormatValue(value) << " (" << TypeName(value) << ")\n";
    return 0;
}

int Delete(SqliteKeyValueStore& store, const std::string& key, std::ostream& out, std::ostream& err) {
    if (!store.DeleteKey(key)) {
        err << "not deleted: " << key << '\n';
        return 1;
    }
    out << "deleted " << key << '\n';
    return 0;
}

} // namespace

int RunKvCommand(const KvCommand& command, const std::filesystem::path& dataDir, std::ostream& out,
                 std::ostream& err) {
    std::optional<StoredValue> value;
    if (command.verb == KvCommand::Verb::Set) {
        // Parsed before the store is touched, so a typo creates no database.
        value = ParseValue(command);
        if (!value) {
            const bool wantsInt = command.type == KvCommand::ValueType::Int;
            err << "'" << command.value << "' is not " << (wantsInt ? "a 32-bit int" : "a finite float")
                << '\n';
            return 2;
        }
    }
    const std::filesystem::path path = SqliteKeyValueStore::DefaultPath(dataDir);
    const bool reads = command.verb == KvCommand::Verb::List || command.verb == KvCommand::Verb::Get;
    // A store that was never made holds no key, and a look at it makes nothing: no store, no folder.
    if (reads && NeverMade(path))
        return command.verb == KvCommand::Verb::List ? 0 : Get(std::nullopt, command.key, out, err);
    SqliteKeyValueStore store(path);
    // Reads of a store that cannot be opened would look like an empty one; writes report for themselves.
    if (!store.IsOpen() && reads) {
        err << "cannot open the key-value store " << store.Path().string() << '\n';
        return 1;
    }
    switch (command.verb) {
    case KvCommand::Verb::List:
        return List(store, out);
    case KvCommand::Verb::Get:
        return Get(store.Find(command.key), command.key, out, err);
    case KvCommand::Verb::Set:
        return Set(store, command.key, *value, out, err);
    case KvCommand::Verb::Delete:
        return Delete(store, command.key, out, err);
    }
    return 1;
}

} // namespace rl
