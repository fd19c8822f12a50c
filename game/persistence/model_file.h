#pragma once
// Reading a model file, or the JSON of one, without ever holding more than a model file may hold: a
// stream that never ends (a device, a pipe) or a file over the limit is refused after one byte more
// than kMaxFileBytes, instead of filling memory.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace rl {

// All of in, up to kMaxFileBytes; SerializationError naming `what` when there is more. A failed read
// leaves in bad() and answers what came before it.
std::string ReadAtMost(std::istream& in, std::string_view what);

// The file's content, or nothing when it does not exist. std::system_error naming the path when it
// cannot be read (a folder, no permission); SerializationError when it is over the limit.
std::optional<std::string> ReadModelFile(const std::filesystem::path& path);

} // namespace rl
