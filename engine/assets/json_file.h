#pragma once
// Reading a content file as JSON, with the problems a parser alone would let through: a key given
// twice in one object (the parser would silently keep one of them) is an error, like unreadable
// JSON, which is reported with its line and column, and so is JSON nested deeper than
// kMaxJsonDepth.

#include "engine/assets/value_reader.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace rl {

// Arrays and objects inside one another, at most. Far more than designer data needs (an object
// with its children takes two levels, and objects nest at most kMaxObjectDepth deep), and few
// enough that whatever walks a document recursively cannot run out of stack. A deeper file is
// refused before it is parsed.
inline constexpr std::size_t kMaxJsonDepth = 256;

// The document, or nothing when the file cannot be read or parsed; every problem goes to `errors`
// under the content path `file`.
std::optional<Json> ReadJsonFile(const std::filesystem::path& fullPath, const std::string& file,
                                 ContentErrors& errors);

} // namespace rl
