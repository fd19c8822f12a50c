#include "engine/storage/durable_file.h"

#include "engine/core/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

namespace rl {

namespace {

[[noreturn]] void Fail(std::string_view action, const std::filesystem::path& path) {
    throw std::system_error(errno, std::generic_category(), std::string(action) + " " + path.string());
}

// Closes on every way out, so a failed write leaks no descriptor.
class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return _fd; }
    // Closing can report a write-back failure, so a write checks it instead of ignoring it.
    int Close() {
        const int result = ::close(_fd);
        _fd = -1;
        return result;
    }

private:
    int _fd;
};

void WriteAll(int fd, std::string_view bytes, const std::filesystem::path& path) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) Fail("cannot write", path);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// A rename is only durable once the folder that holds the name is synced too.
void SyncFolder(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) Fail("cannot open the folder", folder);
    if (::fsync(dir.Get()) != 0) Fail("cannot sync the folder", folder);
}

std::string LocalTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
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

void WriteFileDurably(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) mode = existing.st_mode & 07777;
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    try {
        Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
        if (file.Get() < 0) Fail("cannot create", temporary);
        // A temporary file left by a killed run keeps its old mode unless told.
        if (::fchmod(file.Get(), mode) != 0) Fail("cannot set the mode of", temporary);
        WriteAll(file.Get(), bytes, temporary);
        if (::fsync(file.Get()) != 0) Fail("cannot sync", temporary);
        if (file.Close() != 0) Fail("cannot close", temporary);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        Fail("cannot replace", path);
    }
    SyncFolder(path);
}

std::optional<std::filesystem::path> BackUpUnreadableFile(const std::filesystem::path& path,
                                                          std::string_view reason) {
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) return std::nullopt;
    const std::string stem = path.string() + ".unreadable-" + LocalTimeStamp();
    std::filesystem::path backup = stem;
    for (int n = 2; std::filesystem::exists(backup, ignored); ++n)
        backup = stem + "-" + std::to_string(n);
    if (::rename(path.c_str(), backup.c_str()) != 0) Fail("cannot move aside", path);
    SyncFolder(path);
    log::Error(nullptr, "{} could not be read ({}); kept as {}", path.string(), reason, backup.string());
    return backup;
}

} // namespace rl
