// A write is durable once Set* returns: a child process writes keys and reports each one the store
// confirmed; the test kills it without warning at varying moments and then looks for every
// reported key in the file.

#include "engine/storage/sqlite_key_value_store.h"
#include "tests/engine/storage/storage_test_support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace rl {
namespace {

constexpr int kKeysPerRound = 1000;

std::string Key(int index) {
    return "key-" + std::to_string(index);
}

// Differs from round to round, so a value left by an earlier round does not pass for this one.
int32_t Value(int round, int index) {
    return round * kKeysPerRound + index;
}

// Runs in the child: exits without unwinding, so nothing of the test framework runs twice.
[[noreturn]] void WriteAndReport(const std::filesystem::path& path, int round, int reportFd) {
    SqliteKeyValueStore store(path);
    for (int i = 0; i < kKeysPerRound; ++i) {
        if (!store.SetInt(Key(i), Value(round, i))) _exit(3);
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(4);
    }
    _exit(0);
}

bool ReadIndex(int fd, int& index) {
    return read(fd, &index, sizeof index) == sizeof index;
}

TEST(SqliteDurabilityTest, EveryConfirmedWriteSurvivesAKill) {
    test::TempDir dir;
    const std::filesystem::path path = SqliteKeyValueStore::DefaultPath(dir.Path());
    int round = 0;
    // Killed while opening, right after the first writes, and in the middle of runs of writes.
    for (int killAfter : {0, 1, 2, 9, 40, 150}) {
        SCOPED_TRACE(killAfter);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(fds[0]);
            WriteAndReport(path, round, fds[1]);
        }
        close(fds[1]);
        std::vector<int> confirmed;
        int index = 0;
        while (std::ssize(confirmed) < killAfter && ReadIndex(fds[0], index))
            confirmed.push_back(index);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // What the child confirmed before it died counts too.
        while (ReadIndex(fds[0], index))
            confirmed.push_back(index);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "the child failed to write, status " << status;
        ASSERT_GE(std::ssize(confirmed), killAfter);

        SqliteKeyValueStore store(path);
        ASSERT_TRUE(store.IsOpen());
        std::vector<int> lost;
        for (int i : confirmed)
            if (store.GetInt(Key(i), -1) != Value(round, i)) lost.push_back(i);
        EXPECT_TRUE(lost.empty()) << lost.size() << " of " << confirmed.size()
                                  << " confirmed writes lost, first " << lost.front();
        ++round;
    }
}

} // namespace
} // namespace rl
