#pragma once
// A value as the stores keep it: the storage classes SQLite holds (64-bit integer, double, text,
// and bytes, which only another program puts there).
// The typed reads every store shares live here, so the in-memory store answers exactly like the
// database: a value of another type, or one that does not fit the asked-for type, gives the
// caller's default and a warning naming the key and what it holds.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rl {

struct Blob {
    std::vector<std::byte> bytes;
    bool operator==(const Blob&) const = default;
};

using StoredValue = std::variant<int64_t, double, std::string, Blob>;

struct KeyValueEntry {
    std::string key;
    StoredValue value;
};

// "int", "float", "string" or "blob", the names the kv command shows.
std::string_view TypeName(const StoredValue& value);

int32_t IntOrDefault(std::string_view key, const std::optional<StoredValue>& found, int32_t defaultValue);
float FloatOrDefault(std::string_view key, const std::optional<StoredValue>& found, float defaultValue);
std::string StringOrDefault(std::string_view key, std::optional<StoredValue>&& found,
                            std::string_view defaultValue);

// True when value converts to a float without leaving its range (infinities included).
bool FitsFloat(double value);

// NaN has no stored form (SQLite turns it into NULL), so every store refuses it with an error.
bool IsStorableFloat(std::string_view key, float value);

} // namespace rl
