/*
 * Checks sizes and text against the shared limits. The two fault functions decide and word the
 * problem without naming a place; the matching Require functions put the place in front and throw.
 * A value exactly at its limit passes.
 */
#include "engine/serialization/serialization_limits.h"

#include "engine/serialization/serialization_error.h"
#include "engine/serialization/utf8.h"

namespace rl {

void RequireFileWithinLimit(std::string_view what, std::size_t size) {
    if (size > kMaxFileBytes)
        throw SerializationError(std::string(what) + " is larger than the limit of " +
                                 std::to_string(kMaxFileBytes) + " bytes for a model file");
}

std::optional<std::string> ListLimitFault(std::size_t items) {
    if (items <= kMaxListItems) return std::nullopt;
    return "has " + std::to_string(items) + " items, over the limit of " + std::to_string(kMaxListItems);
}

// Length is tested first, so the UTF-8 scan never runs over more than kMaxTextBytes bytes. The
// length counts bytes, not characters: 100 characters of three bytes each are 300 and over the
// limit.
std::optional<std::string> TextLimitFault(std::string_view text) {
    if (text.size() > kMaxTextBytes)
        return "is " + std::to_string(text.size()) + " bytes long, over the limit of " +
               std::to_string(kMaxTextBytes);
    if (const std::optional<std::size_t> bad = FirstInvalidUtf8(text))
        return "is not valid UTF-8 at byte " + std::to_string(*bad);
    return std::nullopt;
}

void RequireListWithinLimit(std::string_view where, std::size_t items) {
    if (std::optional<std::string> fault = ListLimitFault(items))
        throw SerializationError(std::string(where) + " " + *fault);
}

void RequireTextWithinLimit(std::string_view where, std::string_view text) {
    if (std::optional<std::string> fault = TextLimitFault(text))
        throw SerializationError(std::string(where) + " " + *fault);
}

} // namespace rl
