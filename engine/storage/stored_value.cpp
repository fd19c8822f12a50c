/*
 * Turns an optional stored value into the int, float or string a caller asked for. The typed reads
 * share one ladder: an absent value gives the default silently, while a value of another type or a
 * number out of range gives it with a warning. Nothing is converted between types, so a stored
 * integer 3 read as a float yields the default. Keys are escaped before they reach the log.
 */
#include "engine/storage/stored_value.h"

#include "engine/core/escape_for_display.h"
#include "engine/core/log.h"

#include <cmath>
#include <limits>

namespace rl {

namespace {

template <class Default>
void WarnWrongType(std::string_view key, const StoredValue& found, std::string_view wanted,
                   const Default& defaultValue) {
    log::Warning(nullptr, "key '{}' has type {}, not {}; reading the default {}", EscapeForDisplay(key),
                 TypeName(found), wanted, defaultValue);
}

} // namespace

std::string_view TypeName(const StoredValue& value) {
    // With no catch-all overload, a new alternative of an unrelated type will not compile until it
    // is named here.
    struct Name {
        std::string_view operator()(int64_t) const { return "int"; }
        std::string_view operator()(double) const { return "float"; }
        std::string_view operator()(const std::string&) const { return "string"; }
        std::string_view operator()(const Blob&) const { return "blob"; }
    };
    return std::visit(Name{}, value);
}

int32_t IntOrDefault(std::string_view key, const std::optional<StoredValue>& found, int32_t defaultValue) {
    if (!found) return defaultValue;
    const auto* stored = std::get_if<int64_t>(&*found);
    if (!stored) {
        WarnWrongType(key, *found, "int", defaultValue);
        return defaultValue;
    }
    // Compared in 64 bits before the cast: 2147483648 gives the default instead of wrapping to
    // -2147483648.
    if (*stored < std::numeric_limits<int32_t>::min() || *stored > std::numeric_limits<int32_t>::max()) {
        log::Warning(nullptr, "key '{}' holds {}, outside the 32-bit int range; reading the default {}",
                     EscapeForDisplay(key), *stored, defaultValue);
        return defaultValue;
    }
    return static_cast<int32_t>(*stored);
}

float FloatOrDefault(std::string_view key, const std::optional<StoredValue>& found, float defaultValue) {
    if (!found) return defaultValue;
    const auto* stored = std::get_if<double>(&*found);
    if (!stored) {
        WarnWrongType(key, *found, "float", defaultValue);
        return defaultValue;
    }
    if (!FitsFloat(*stored)) {
        log::Warning(nullptr, "key '{}' holds {}, beyond the float range; reading the default {}",
                     EscapeForDisplay(key), *stored, defaultValue);
        return defaultValue;
    }
    return static_cast<float>(*stored);
}

std::string StringOrDefault(std::string_view key, std::optional<StoredValue>&& found,
                            std::string_view defaultValue) {
    if (!found) return std::string(defaultValue);
    auto* stored = std::get_if<std::string>(&*found);
    if (!stored) {
        WarnWrongType(key, *found, "string", fmt::format("'{}'", EscapeForDisplay(defaultValue)));
        return std::string(defaultValue);
    }
    // The caller's optional is taken as an rvalue so the text can be moved out; afterwards it
    // still holds a string, with unspecified contents.
    return std::move(*stored);
}

// NaN passes as well, and so does 1e-60, which the cast rounds to zero; 1e39 does not.
bool FitsFloat(double value) {
    // Infinities convert exactly; a finite double beyond the float range has no float to become.
    return !std::isfinite(value) || std::abs(value) <= std::numeric_limits<float>::max();
}

bool IsStorableFloat(std::string_view key, float value) {
    if (!std::isnan(value)) return true;
    log::Error(nullptr, "cannot store NaN under key '{}'", EscapeForDisplay(key));
    return false;
}

} // namespace rl
