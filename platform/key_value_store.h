#pragma once
// The persistent key-value store: small settings and progress values (level index, currency,
// switches). Every write is durable when the call returns: a process killed right after a
// successful Set* loses nothing. A read of a missing key, of a value of another type or from an
// unreadable store gives the caller's default (the last two with a warning), never an error.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

class IKeyValueStore {
public:
    virtual ~IKeyValueStore() = default;

    virtual int32_t GetInt(std::string_view key, int32_t defaultValue = 0) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) = 0;

    // Each answers true once the value is durable, false (with a logged error) when it could not
    // be stored.
    virtual bool SetInt(std::string_view key, int32_t value) = 0;
    virtual bool SetFloat(std::string_view key, float value) = 0;
    virtual bool SetString(std::string_view key, std::string_view value) = 0;

    virtual bool HasKey(std::string_view key) = 0;
    // True when the key is gone (also when it was never there).
    virtual bool DeleteKey(std::string_view key) = 0;
};

} // namespace rl
