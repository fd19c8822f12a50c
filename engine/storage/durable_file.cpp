#include "engine/storage/durable_file.h"

#include "engine/core/log.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace rl {

int FileSystemCalls::Open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}
int FileSystemCalls::MakeTemporary(char* pattern) {
    return ::mkostemp(pattern, O_CLOEXEC);
}
ssize_t FileSystemCalls::Write(int fd, const void* bytes, std::size_t size) {
    return ::write(fd, bytes, size);
}
int FileSystemCalls::Fchmod(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}
int FileSystemCalls::Fsync(int fd) {
    return ::fsync(fd);
}
int FileSystemCalls::Close(int fd) {
    return ::close(fd);
}
int FileSystemCalls::Rename(const char* from, const char* to) {
    return ::rename(from, to);
}
int FileSystemCalls::Unlink(const char* path) {
    return ::unlink(path);
}
int FileSystemCalls::Flock(int fd, int operation) {
    return ::flock(fd, operation);
}
std::time_t FileSystemCalls::Now() {
    return std::time(nullptr);
}

FileSystemCalls& SystemCalls() {
    static FileSystemCalls calls;
    return calls;
}

namespace {

// A temporary file is "<name>.tmp-" and the six letters or digits mkostemp puts in place of XXXXXX.
constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr std::size_t kTemporaryUniqueLength = 6;

[[noreturn]] void Fail(std::string_view action, const std::filesystem::path& path) {
    throw std::system_error(errno, std::generic_category(), std::string(action) + " " + path.string());
}

// Closes on every way out, so a failed write leaks no descriptor.
class Descriptor {
public:
    Descriptor(FileSystemCalls& calls, int fd)
        : _calls(calls)
        , _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0) _calls.Close(_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return _fd; }
    // Closing can report a write-back failure, so a write checks it instead of ignoring it.
    int Close() {
        const int result = _calls.Close(_fd);
        _fd = -1;
        return result;
    }

private:
    FileSystemCalls& _calls;
    int _fd;
};

// The folder of a file, open for as long as its writers' lock is held; the lock goes with the
// descriptor, also when the process dies.
class LockedFolder {
public:
    LockedFolder(FileSystemCalls& calls, const std::filesystem::path& file)
        : _calls(calls)
        , _path(file.has_parent_path() ? file.parent_path() : ".")
        , _descriptor(calls, calls.Open(_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0)) {
        if (_descriptor.Get() < 0) Fail("cannot open the folder", _path);
        int result = 0;
        do
            result = _calls.Flock(_descriptor.Get(), LOCK_EX);
        while (result != 0 && errno == EINTR);
        _locked = result == 0;
    }

    // False on a file system without advisory locks.
    bool Locked() const { return _locked; }
    const std::filesystem::path& Path() const { return _path; }

    // A rename is only durable once the folder that holds the name is synced too.
    void Sync() {
        if (_calls.Fsync(_descriptor.Get()) != 0) Fail("cannot sync the folder", _path);
    }

private:
    FileSystemCalls& _calls;
    std::filesystem::path _path;
    Descriptor _descriptor;
    bool _locked = false;
};

bool IsTemporaryFileOf(const std::string& name, const std::string& target) {
    const std::string prefix = target + std::string(kTemporaryInfix);
    return name.size() == prefix.size() + kTemporaryUniqueLength && name.starts_with(prefix) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

// Only called with the folder locked, when no live writer has a temporary file. Removing them is
// tidying up, so a failure here does not fail the write.
void RemoveDeadWritersTemporaryFiles(FileSystemCalls& calls, const LockedFolder& folder,
                                     const std::filesystem::path& file) {
    const std::string target = file.filename().string();
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder.Path(), error), end; !error && entry != end;
         entry.increment(error))
        if (IsTemporaryFileOf(entry->path().filename().string(), target)) calls.Unlink(entry->path().c_str());
}

void WriteAll(FileSystemCalls& calls, int fd, std::string_view bytes, const std::filesystem::path& path) {
    while (!bytes.empty()) {
        const ssize_t written = calls.Write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) Fail("cannot write", path);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::string LocalTimeStamp(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// False, writing nothing, when the file exists and may not be replaced.
bool WriteThroughTemporaryFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                               bool replace, FileSystemCalls& calls) {
    LockedFolder folder(calls, path);
    if (folder.Locked()) RemoveDeadWritersTemporaryFiles(calls, folder, path);
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        if (!replace) return false;
        mode = existing.st_mode & 07777;
    }
    std::string temporary =
        path.string() + std::string(kTemporaryInfix) + std::string(kTemporaryUniqueLength, 'X');
    Descriptor file(calls, calls.MakeTemporary(temporary.data()));
    if (file.Get() < 0) Fail("cannot create a temporary file for", path);
    try {
        // The temporary file starts readable by its owner only, whatever the mode asked for.
        if (calls.Fchmod(file.Get(), mode) != 0) Fail("cannot set the mode of", temporary);
        WriteAll(calls, file.Get(), bytes, temporary);
        if (calls.Fsync(file.Get()) != 0) Fail("cannot sync", temporary);
        if (file.Close() != 0) Fail("cannot close", temporary);
        if (calls.Rename(temporary.c_str(), path.c_str()) != 0) Fail("cannot replace", path);
    } catch (...) {
        calls.Unlink(temporary.c_str());
        throw;
    }
    folder.Sync();
    return true;
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    Descriptor file(SystemCalls(), ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        Fail("cannot open", path);
    }
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) Fail("cannot read", path);
        if (got == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

void WriteFileDurably(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                      FileSystemCalls& calls) {
    WriteThroughTemporaryFile(path, bytes, mode, true, calls);
}

bool CreateFileDurably(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                       FileSystemCalls& calls) {
    return WriteThroughTemporaryFile(path, bytes, mode, false, calls);
}

std::optional<std::filesystem::path> BackUpUnreadableFile(const std::filesystem::path& path,
                                                          std::string_view reason, FileSystemCalls& calls) {
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) return std::nullopt;
    // Locked, so no other backup can take the name between the check and the rename.
    LockedFolder folder(calls, path);
    const std::string stem = path.string() + ".unreadable-" + LocalTimeStamp(calls.Now());
    std::filesystem::path backup = stem;
    for (int n = 2; std::filesystem::exists(backup, ignored); ++n)
        backup = stem + "-" + std::to_string(n);
    if (calls.Rename(path.c_str(), backup.c_str()) != 0) Fail("cannot move aside", path);
    folder.Sync();
    log::Error(nullptr, "{} could not be read ({}); kept as {}", path.string(), reason, backup.string());
    return backup;
}

} // namespace rl
