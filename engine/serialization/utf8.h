#pragma once
// UTF-8 as the save files carry it: well-formed sequences only, with no overlong forms, no surrogates
// and nothing past U+10FFFF, which is what the platform's decoders accept too.

#include <cstddef>
#include <optional>
#include <string_view>

namespace rl {

// Length of the well-formed sequence at the start of text, or 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view text);
// The code point of a sequence that Utf8SequenceLength accepted.
char32_t Utf8CodePoint(std::string_view sequence);
// The offset of the first byte that starts no well-formed sequence; nothing when all of text is UTF-8.
std::optional<std::size_t> FirstInvalidUtf8(std::string_view text);

} // namespace rl
