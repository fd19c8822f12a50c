#include "app/kv_command.h"

#include "engine/core/escape_for_display.h"
#include "engine/storage/sqlite_key_value_store.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <ostream>

namespace rl {

namespace {

std::optional<int32_t> ParseInt(std::string_view text) {
    int32_t number = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end) return std::nullopt;
    return number;
}

enum class FloatText { Finite, OutOfRange, NotAFloat };

// The store keeps 32-bit floats. A number beyond their range, or so small that it would become 0
// or a subnormal (which keeps a few bits of it at most), has no float that reads back as what was
// typed. "inf" and "nan" are not numbers here: NaN cannot be stored at all.
FloatText ParseFloat(std::string_view text, float& number) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, number);
    if (stop != end || (error != std::errc() && error != std::errc::result_out_of_range))
        return FloatText::NotAFloat;
    if (error == std::errc::result_out_of_range || std::fpclassify(number) == FP_SUBNORMAL)
        return FloatText::OutOfRange;
    return std::isfinite(number) ? FloatText::Finite : FloatText::NotAFloat;
}

// What the store will hold for the command's value, or why it will not hold it.
struct ParsedValue {
    std::optional<StoredValue> value;
    const char* problem = "";
};

ParsedValue ParseValue(const KvCommand& command) {
    using ValueType = KvCommand::ValueType;
    const std::string& text = command.value;
    if (command.type == ValueType::String) return {text};
    if (command.type != ValueType::Float) {
        if (auto number = ParseInt(text)) return {int64_t{*number}};
        if (command.type == ValueType::Int) return {std::nullopt, "is not a 32-bit int"};
    }
    float number = 0;
    switch (ParseFloat(text, number)) {
    case FloatText::Finite:
        return {double{number}};
    case FloatText::OutOfRange:
        // Kept as text it would read back as a string where a number was meant.
        return {std::nullopt, command.type == ValueType::Auto
                                  ? "is out of float range (--string stores it as text)"
                                  : "is out of float range"};
    case FloatText::NotAFloat:
        break;
    }
    if (command.type == ValueType::Float) return {std::nullopt, "is not a finite float"};
    return {text};
}

// The shortest text that reads back as the same float, except that a whole number shows in full:
// the shortest text for 2147483648 is 2147483600, which a person reads as another number.
std::string FormatFloat(float number) {
    if (std::isfinite(number) && std::trunc(number) == number) return fmt::format("{:.0f}", number);
    return fmt::format("{}", number);
}

// Floats go in as floats, so a double that is exactly one shows as the float it was (0.1, not
// 0.10000000149011612); any other double, as another program may have stored, shows in full.
// Text is escaped, so that one entry is one line and no value can drive the terminal.
std::string FormatValue(const StoredValue& value) {
    struct Shown {
        std::string operator()(int64_t number) const { return fmt::format("{}", number); }
        std::string operator()(double number) const {
            if (FitsFloat(number) && static_cast<double>(static_cast<float>(number)) == number)
                return FormatFloat(static_cast<float>(number));
            return fmt::format("{}", number);
        }
        std::string operator()(const std::string& text) const { return EscapeForDisplay(text); }
        std::string operator()(const Blob& blob) const {
            const size_t size = blob.bytes.size();
            return fmt::format("blob ({} byte{})", size, size == 1 ? "" : "s");
        }
    };
    return std::visit(Shown{}, value);
}

bool Store(SqliteKeyValueStore& store, const std::string& key, const StoredValue& value) {
    if (const auto* number = std::get_if<int64_t>(&value))
        return store.SetInt(key, static_cast<int32_t>(*number));
    if (const auto* number = std::get_if<double>(&value))
        return store.SetFloat(key, static_cast<float>(*number));
    return store.SetString(key, std::get<std::string>(value));
}

// Output only counts once it has reached the file or pipe: a full disk shows at the flush.
int Written(std::ostream& out, std::ostream& err, std::string_view failure) {
    out.flush();
    if (out) return 0;
    err << failure << '\n';
    return 1;
}

int List(SqliteKeyValueStore& store, std::ostream& out, std::ostream& err) {
    for (const KeyValueEntry& entry : store.List())
        out << EscapeForDisplay(entry.key) << '\t' << TypeName(entry.value) << '\t'
            << FormatValue(entry.value) << '\n';
    return Written(out, err, "cannot write the list");
}

int Get(SqliteKeyValueStore& store, const std::string& key, std::ostream& out, std::ostream& err) {
    const std::optional<StoredValue> value = store.Find(key);
    if (!value) {
        err << "no such key: " << EscapeForDisplay(key) << '\n';
        return 1;
    }
    out << FormatValue(*value) << '\n';
    return Written(out, err, "cannot write the value");
}

int Set(SqliteKeyValueStore& store, const std::string& key, const StoredValue& value, std::ostream& out,
        std::ostream& err) {
    const std::string shownKey = EscapeForDisplay(key);
    if (!Store(store, key, value)) {
        err << "not stored: " << shownKey << '\n';
        return 1;
    }
    out << "set " << shownKey << " = " << FormatValue(value) << " (" << TypeName(value) << ")\n";
    return Written(out, err, "stored " + shownKey + ", but cannot write the confirmation");
}

int Delete(SqliteKeyValueStore& store, const std::string& key, std::ostream& out, std::ostream& err) {
    const std::string shownKey = EscapeForDisplay(key);
    switch (store.Delete(key)) {
    case DeleteResult::Deleted:
        break;
    case DeleteResult::NoSuchKey:
        err << "no such key: " << shownKey << '\n';
        return 1;
    case DeleteResult::Failed:
        err << "not deleted: " << shownKey << '\n';
        return 1;
    }
    out << "deleted " << shownKey << '\n';
    return Written(out, err, "deleted " + shownKey + ", but cannot write the confirmation");
}

// Only a set may make the data folder and the store; a look at a folder, or a delete in one, that
// has no store must not leave an empty one behind.
StoreAccess AccessFor(KvCommand::Verb verb) {
    switch (verb) {
    case KvCommand::Verb::Set:
        return StoreAccess::Create;
    case KvCommand::Verb::Delete:
        return StoreAccess::Existing;
    case KvCommand::Verb::List:
    case KvCommand::Verb::Get:
        break;
    }
    return StoreAccess::ReadOnly;
}

} // namespace

int RunKvCommand(const KvCommand& command, const std::filesystem::path& dataDir, std::ostream& out,
                 std::ostream& err) {
    ParsedValue parsed;
    if (command.verb == KvCommand::Verb::Set) {
        // Parsed before the store is touched, so a typo creates no database.
        parsed = ParseValue(command);
        if (!parsed.value) {
            err << "'" << EscapeForDisplay(command.value) << "' " << parsed.problem << '\n';
            return 2;
        }
    }
    const std::filesystem::path path = SqliteKeyValueStore::DefaultPath(dataDir);
    const StoreAccess access = AccessFor(command.verb);
    if (access != StoreAccess::Create) {
        // Other failures to look (no permission) are left for the open to report.
        std::error_code error;
        if (!std::filesystem::exists(path, error) && !error) {
            err << "no store at " << EscapeForDisplay(path.string()) << '\n';
            return 1;
        }
    }
    SqliteKeyValueStore store(path, access);
    // Reads of a store that is not there would look like an empty one; writes report for themselves.
    if (!store.IsOpen() && access != StoreAccess::Create) {
        err << "cannot open the key-value store " << EscapeForDisplay(path.string()) << '\n';
        return 1;
    }
    switch (command.verb) {
    case KvCommand::Verb::List:
        return List(store, out, err);
    case KvCommand::Verb::Get:
        return Get(store, command.key, out, err);
    case KvCommand::Verb::Set:
        return Set(store, command.key, *parsed.value, out, err);
    case KvCommand::Verb::Delete:
        return Delete(store, command.key, out, err);
    }
    return 1;
}

} // namespace rl
