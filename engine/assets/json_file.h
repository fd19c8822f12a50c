#pragma once
// Reading a content file as JSON, with the problems a parser alone would let through: a key given
// twice in one object (the parser would silently keep one of them) is an error, like unreadable
// JSON, which is reported with its line and column.

#include "engine/assets/value_reader.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rl {

// The document, or nothing when the file cannot be read or parsed; every problem goes to `errors`
// under the content path `file`.
std::optional<Json> ReadJsonFile(const std::filesystem::path& fullPath, const std::string& file,
                                 std::vector<ContentError>& errors);

} // namespace rl
