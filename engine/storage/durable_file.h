#pragma once
// Whole-file reads and writes that survive the process or the machine dying at any moment: a write
// goes to a temporary file of its own in the same folder, is synced, renamed over the old file and
// the folder synced, so the file always holds either the old bytes or the new ones, never a torn or
// empty mix. Failures throw std::system_error naming the path.
//
// Writers in one folder take turns: each holds an advisory lock (flock) on the folder from before
// it creates its temporary file until the folder is synced after the rename. So when a write
// returns, the file holds its bytes until the next write starts, and every temporary file of the
// target that exists while the lock is held was left by a writer that died: those are removed.
// Where the file system has no such locks the write still goes ahead, but removes nothing, since it
// cannot tell a dead writer's temporary file from a live one's.

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rl {

// The calls a durable write makes, each answering as the system call does (-1 with errno set on
// failure). The base makes the real calls; a test derives from it to record, check or fail them.
class FileSystemCalls {
public:
    virtual ~FileSystemCalls() = default;
    virtual int Open(const char* path, int flags, mode_t mode);
    // mkostemp: replaces the trailing XXXXXX of pattern and creates the file, readable by its owner.
    virtual int MakeTemporary(char* pattern);
    virtual ssize_t Write(int fd, const void* bytes, std::size_t size);
    virtual int Fchmod(int fd, mode_t mode);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const char* from, const char* to);
    virtual int Unlink(const char* path);
    virtual int Flock(int fd, int operation);
    virtual std::time_t Now();
};

FileSystemCalls& SystemCalls();

// The whole content, or nothing when the file does not exist.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Replaces the content of path with bytes. A new file gets `mode`; an existing one keeps its own.
// The temporary file is "<name>.tmp-XXXXXX".
void WriteFileDurably(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644,
                      FileSystemCalls& calls = SystemCalls());

// The same, but only where there is no file yet: answers false, writing nothing, when there is one,
// so that of writers racing to make a file only the first one's content counts.
bool CreateFileDurably(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644,
                       FileSystemCalls& calls = SystemCalls());

// Moves an unreadable file aside as "<name>.unreadable-<local time>" (never over another backup),
// durably, and logs the reason as an error. Answers the backup's path; nothing when there was no file.
std::optional<std::filesystem::path> BackUpUnreadableFile(const std::filesystem::path& path,
                                                          std::string_view reason,
                                                          FileSystemCalls& calls = SystemCalls());

} // namespace rl
