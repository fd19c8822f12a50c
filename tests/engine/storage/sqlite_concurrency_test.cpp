// Several processes opening a store that is not there yet, all at once (a player's script running
// `kv set` in parallel, the game starting as a set runs): each one waits its turn, none fails
// with "database is locked", and every value is there afterwards.

#include "engine/storage/sqlite_key_value_store.h"
#include "tests/engine/storage/storage_test_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace rl {
namespace {

constexpr int kProcesses = 8;
constexpr int kRounds = 10;

std::string Key(int index) {
    return "key-" + std::to_string(index);
}

TEST(SqliteConcurrencyTest, FirstOpensAtOnceAllWaitTheirTurn) {
    test::TempDir dir;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const std::filesystem::path path =
            SqliteKeyValueStore::DefaultPath(dir.Path() / ("data-" + std::to_string(round)));
        // The children wait on this pipe, so they all start the moment it closes.
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < kProcesses; ++i) {
            const pid_t child = fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                // Exits without unwinding, so nothing of the test framework runs twice.
                close(start[1]);
                char ignored;
                if (read(start[0], &ignored, 1) != 0) _exit(3);
                SqliteKeyValueStore store(path);
                _exit(store.SetInt(Key(i), i) ? 0 : 1);
            }
            children.push_back(child);
        }
        close(start[0]);
        close(start[1]);
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        SqliteKeyValueStore store(path, StoreAccess::ReadOnly);
        for (int i = 0; i < kProcesses; ++i)
            EXPECT_EQ(store.GetInt(Key(i), -1), i) << Key(i);
    }
}

} // namespace
} // namespace rl
