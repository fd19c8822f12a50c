#pragma once
// Whole-file reads and writes that survive the process or the machine dying at any moment: a write
// goes to a temporary file in the same folder, is synced, renamed over the old file and the folder
// synced, so the file always holds either the old bytes or the new ones, never a torn or empty mix.
// Failures throw std::system_error naming the path.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rl {

// The whole content, or nothing when the file does not exist.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Replaces the content of path with bytes. A new file gets `mode`; an existing one keeps its own.
void WriteFileDurably(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644);

// Moves an unreadable file aside as "<name>.unreadable-<local time>" (never over another backup),
// durably, and logs the reason as an error. Answers the backup's path; nothing when there was no file.
std::optional<std::filesystem::path> BackUpUnreadableFile(const std::filesystem::path& path,
                                                          std::string_view reason);

} // namespace rl
