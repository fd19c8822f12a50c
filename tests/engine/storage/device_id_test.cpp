// The desktop's device identifier: made once, kept private, never silently replaced.

#include "engine/storage/device_id.h"
#include "tests/engine/storage/storage_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rl {
namespace {

TEST(DeviceIdTest, IsMadeOnceKeptPrivateAndStable) {
    test::TempDir dir;
    // This subfolder does not exist yet, so the first call has to create it as well as the id.
    const auto folder = dir.Path() / "data";
    const std::string id = DeviceUniqueIdentifier(folder);
    EXPECT_EQ(id.size(), 40u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(DeviceUniqueIdentifier(folder), id);
    struct stat info {};
    ASSERT_EQ(::stat(DeviceIdPath(folder).c_str(), &info), 0);
    // The mask drops the file type bits that stat reports with the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    test::TempDir other;
    EXPECT_NE(DeviceUniqueIdentifier(other.Path()), id) << "two installations share an id";
}

TEST(DeviceIdTest, ADamagedIdIsRefusedAndKept) {
    // Uppercase digits and a trailing line break are refused too: only the exact 40 lowercase
    // characters count as an id.
    for (const char* stored : {"", "short", "0123456789ABCDEF0123456789ABCDEF01234567",
                               "0123456789abcdef0123456789abcdef01234567\n"}) {
        SCOPED_TRACE(stored);
        test::TempDir dir;
        test::WriteFile(DeviceIdPath(dir.Path()), stored);
        EXPECT_THROW(DeviceUniqueIdentifier(dir.Path()), std::runtime_error);
        // The refused bytes must still be there, since a fresh id in their place would no longer
        // match what was keyed with the old one.
        EXPECT_EQ(test::ReadFile(DeviceIdPath(dir.Path())), stored);
    }
}

// Two runs starting at once on a fresh installation (the game and a repair command) must not each
// key their saves with an id of their own, of which only one is kept.
TEST(DeviceIdTest, ProcessesMakingItAtOnceAllGetTheOneThatIsKept) {
    // The race depends on timing, so it is run many times, each on a fresh folder.
    constexpr int kRounds = 20;
    constexpr int kProcesses = 3;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        test::TempDir dir;
        const auto folder = dir.Path() / "data";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        for (int i = 0; i < kProcesses; ++i) {
            const pid_t child = fork();
            ASSERT_NE(child, -1);
            // The child leaves through _exit on each path, so it never returns into the test
            // runner it was forked from. Status 1 means an exception and 2 an incomplete write to
            // the pipe.
            if (child == 0) {
                close(fds[0]);
                try {
                    const std::string id = DeviceUniqueIdentifier(folder);
                    _exit(write(fds[1], id.data(), id.size()) == std::ssize(id) ? 0 : 2);
                } catch (...) {
                    _exit(1);
                }
            }
        }
        // The parent must close its own write end, or the read loop below would never see the end
        // of the pipe.
        close(fds[1]);
        std::string ids;
        char buffer[256];
        // Reads until each child has closed its end. Writes this small are atomic on a pipe, so
        // ids may arrive in any order but are not interleaved.
        for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;)
            ids.append(buffer, static_cast<std::size_t>(got));
        close(fds[0]);
        for (int i = 0; i < kProcesses; ++i) {
            int status = 0;
            ASSERT_GT(wait(&status), 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        const std::string kept = test::ReadFile(DeviceIdPath(folder));
        // Three ids of 40 characters make 120 bytes. The test stops on another size because the
        // slices below rely on it.
        ASSERT_EQ(ids.size(), kProcesses * kept.size());
        for (int i = 0; i < kProcesses; ++i)
            EXPECT_EQ(ids.substr(i * kept.size(), kept.size()), kept) << "process " << i;
    }
}

} // namespace
} // namespace rl
