/*
 * Declares a key-value store whose getters and setters share one map through Find and Put, so a
 * key holds a single value of one type and the last write wins. The contents end with the object.
 */
#pragma once
// The headless store for tests and tools: the same answers as the database, kept in memory.

#include "engine/storage/stored_value.h"
#include "platform/key_value_store.h"

#include <map>

namespace rl {

class MemoryKeyValueStore final : public IKeyValueStore {
public:
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) override;

    bool SetInt(std::string_view key, int32_t value) override;
    bool SetFloat(std::string_view key, float value) override;
    bool SetString(std::string_view key, std::string_view value) override;

    bool HasKey(std::string_view key) override;
    bool DeleteKey(std::string_view key) override;

private:
    // Answers a copy, so later writes do not change it.
    std::optional<StoredValue> Find(std::string_view key) const;
    void Put(std::string_view key, StoredValue value);

    // std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, StoredValue, std::less<>> _values;
};

} // namespace rl
