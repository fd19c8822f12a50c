/*
 * Answers typed reads by looking the key up with Find and passing the result, with the default, to
 * a conversion helper. Setters widen numbers to the stored types and go through Put, which
 * overwrites or inserts.
 */
#include "engine/storage/memory_key_value_store.h"

namespace rl {

int32_t MemoryKeyValueStore::GetInt(std::string_view key, int32_t defaultValue) {
    return IntOrDefault(key, Find(key), defaultValue);
}

float MemoryKeyValueStore::GetFloat(std::string_view key, float defaultValue) {
    return FloatOrDefault(key, Find(key), defaultValue);
}

std::string MemoryKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) {
    return StringOrDefault(key, Find(key), defaultValue);
}

bool MemoryKeyValueStore::SetInt(std::string_view key, int32_t value) {
    // Widened to int64_t, the type the SQLite store also reads integers back as.
    Put(key, int64_t{value});
    return true;
}

bool MemoryKeyValueStore::SetFloat(std::string_view key, float value) {
    // Checked before Put, so a refused value leaves the key's earlier one in place.
    if (!IsStorableFloat(key, value)) return false;
    Put(key, double{value});
    return true;
}

bool MemoryKeyValueStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
    return true;
}

bool MemoryKeyValueStore::HasKey(std::string_view key) {
    return _values.find(key) != _values.end();
}

bool MemoryKeyValueStore::DeleteKey(std::string_view key) {
    // A missing key still counts as success, as in the SQLite store.
    if (auto found = _values.find(key); found != _values.end()) _values.erase(found);
    return true;
}

std::optional<StoredValue> MemoryKeyValueStore::Find(std::string_view key) const {
    auto found = _values.find(key);
    if (found == _values.end()) return std::nullopt;
    return found->second;
}

void MemoryKeyValueStore::Put(std::string_view key, StoredValue value) {
    // Searching by view first means a std::string key is built only for a new entry. Assignment
    // may change the type held: text can replace an integer.
    if (auto found = _values.find(key); found != _values.end()) {
        found->second = std::move(value);
        return;
    }
    _values.emplace(std::string(key), std::move(value));
}

} // namespace rl
