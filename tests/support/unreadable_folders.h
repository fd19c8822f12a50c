#pragma once
// Folders that cannot be listed while this lives, even when the tests run as root. Permissions
// alone do not stop root, which reads past them through two capabilities; those are dropped from
// the calling thread only (in Linux each thread has its own) and given back, with the folders'
// permissions, at the end. Throws when a folder can still be listed, so that a test about an
// unreadable folder never passes without one.

#include <dirent.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace rl::test {

class UnreadableFolders {
public:
    explicit UnreadableFolders(std::vector<std::filesystem::path> folders)
        : _folders(std::move(folders)) {
        for (const std::filesystem::path& folder : _folders)
            std::filesystem::permissions(folder, std::filesystem::perms::none);
        if (syscall(SYS_capget, &_header, _saved) != 0) Fail("its capabilities cannot be read");
        __user_cap_data_struct lowered[2] = {_saved[0], _saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        if (syscall(SYS_capset, &_header, lowered) != 0) Fail("its capabilities cannot be dropped");
        _lowered = true;
        for (const std::filesystem::path& folder : _folders) {
            if (DIR* listing = opendir(folder.c_str())) {
                closedir(listing);
                Fail(folder.string() + " can still be listed");
            }
        }
    }
    ~UnreadableFolders() { Restore(); }
    UnreadableFolders(const UnreadableFolders&) = delete;
    UnreadableFolders& operator=(const UnreadableFolders&) = delete;

private:
    void Restore() {
        if (_lowered) syscall(SYS_capset, &_header, _saved);
        std::error_code ignored;
        for (const std::filesystem::path& folder : _folders)
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
    }

    [[noreturn]] void Fail(const std::string& why) {
        Restore();
        throw std::runtime_error("cannot make a folder unreadable for this test: " + why);
    }

    std::vector<std::filesystem::path> _folders;
    __user_cap_header_struct _header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct _saved[2]{};
    bool _lowered = false;
};

} // namespace rl::test
