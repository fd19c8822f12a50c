#pragma once
// Base64 text (the standard alphabet, with padding, without line breaks) as the secure saves use.

#include "engine/serialization/serialization_error.h"

#include <string>
#include <string_view>

namespace rl {

std::string EncodeBase64(std::string_view bytes);
// White space is skipped, as the platform's decoding transform does; any other character outside
// the alphabet, or a length that is not a whole number of groups, throws SerializationError.
std::string DecodeBase64(std::string_view text);

} // namespace rl
