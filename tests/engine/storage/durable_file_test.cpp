// Whole-file durable writes, and moving an unreadable file aside before it is overwritten.

#include "engine/storage/durable_file.h"
#include "tests/engine/storage/storage_test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace rl {
namespace {

// Returns the permission bits together with the setuid, setgid and sticky bits. If stat fails, the
// expectation records it and the zeroed struct gives mode 0.
mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

// Sorted because a directory is listed in no fixed order; tests can then compare the whole content
// with a list and so notice a leftover file.
std::vector<std::string> FolderContent(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Makes the real calls and records each by what it is about ("fsync temporary", "rename temporary
// target"), failing the one named in `failing` with `failure` as errno.
class RecordingCalls : public FileSystemCalls {
public:
    // The target must be spelled as the write under test gets it, because roles are found by
    // comparing path texts, not by looking at the files.
    explicit RecordingCalls(std::filesystem::path target)
        : _target(std::move(target)) {}

    std::vector<std::string> calls;
    // Matches a whole recorded call, such as "fsync folder". It is not cleared after a hit, so a
    // repeat of the same call fails again.
    std::string failing;
    int failure = EIO;
    // Runs just before the temporary file is synced, with its path.
    std::function<void(const std::filesystem::path&)> beforeFileSync;
    // Each write takes at most this many bytes, the first one after being interrupted.
    std::size_t writeLimit = 0;
    // The descriptors opened and not closed yet.
    std::map<int, std::filesystem::path> open;

    int Open(const char* path, int flags, mode_t mode) override {
        // Checked in each test that uses this class: the target may be opened for reading, but
        // writing or truncating it in place would expose a half-written file.
        if (Role(path) == "target" && (flags & (O_WRONLY | O_RDWR | O_TRUNC)) != 0)
            ADD_FAILURE() << "the file itself is opened for writing";
        if (Fails("open " + Role(path))) return -1;
        return Opened(FileSystemCalls::Open(path, flags, mode), path);
    }
    int MakeTemporary(char* pattern) override {
        if (Fails("create " + Role(pattern))) return -1;
        const int fd = FileSystemCalls::MakeTemporary(pattern);
        // The path is stored after the real call, when the pattern holds the finished file name;
        // beforeFileSync later gets that name.
        return Opened(fd, pattern);
    }
    ssize_t Write(int fd, const void* bytes, std::size_t size) override {
        if (Fails("write " + RoleOf(fd))) return -1;
        if (writeLimit == 0) return FileSystemCalls::Write(fd, bytes, size);
        // With a limit set, the first write fails with EINTR and the later ones may be short. The
        // writer passes only if it retries and goes on from where the last write stopped.
        if (!_interrupted) {
            _interrupted = true;
            errno = EINTR;
            return -1;
        }
        return FileSystemCalls::Write(fd, bytes, std::min(size, writeLimit));
    }
    int Fchmod(int fd, mode_t mode) override {
        return Fails("chmod " + RoleOf(fd)) ? -1 : FileSystemCalls::Fchmod(fd, mode);
    }
    int Fsync(int fd) override {
        // The hook runs before the real sync, while the temporary file is still open. The lookup
        // cannot miss, because the role was found through the same map.
        if (RoleOf(fd) == "temporary" && beforeFileSync) beforeFileSync(open.at(fd));
        return Fails("fsync " + RoleOf(fd)) ? -1 : FileSystemCalls::Fsync(fd);
    }
    // Closes even when it fails, as the system call does.
    int Close(int fd) override {
        // The role is worked out before the descriptor leaves the map. Closing it again after a
        // reported failure would then be recorded as "close unknown".
        const std::string call = "close " + RoleOf(fd);
        const int result = FileSystemCalls::Close(fd);
        open.erase(fd);
        return Fails(call) ? -1 : result;
    }
    int Rename(const char* from, const char* to) override {
        return Fails("rename " + Role(from) + " " + Role(to)) ? -1 : FileSystemCalls::Rename(from, to);
    }
    int Unlink(const char* path) override {
        return Fails("unlink " + Role(path)) ? -1 : FileSystemCalls::Unlink(path);
    }
    int Flock(int fd, int operation) override {
        return Fails("lock " + RoleOf(fd)) ? -1 : FileSystemCalls::Flock(fd, operation);
    }

    // Keeps the calls that start with one of the given words, in the order they were made, so a
    // test can compare a sequence without listing the steps it does not care about.
    std::vector<std::string> Only(std::initializer_list<std::string_view> kinds) const {
        std::vector<std::string> chosen;
        for (const std::string& call : calls)
            if (std::any_of(kinds.begin(), kinds.end(),
                            [&](std::string_view kind) { return call.starts_with(kind); }))
                chosen.push_back(call);
        return chosen;
    }

    // Gives the position of the first such call. If it was never made, the result is the number of
    // calls, which is greater than each real position.
    std::ptrdiff_t IndexOf(std::string_view call) const {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    }

private:
    // Records the call before deciding its fate, so failed attempts are in the list too. Callers
    // ask this first and skip the real operation when it says true, except Close.
    bool Fails(const std::string& call) {
        calls.push_back(call);
        if (call != failing) return false;
        errno = failure;
        return true;
    }
    // Failed opens are passed through without an entry, so the map holds real descriptors only and
    // an empty map at the end means that nothing leaked.
    int Opened(int fd, const std::filesystem::path& path) {
        if (fd >= 0) open[fd] = path;
        return fd;
    }
    // For the target model.save, the path model.save.tmp-AbC123 beside it is "temporary". The
    // folder must be the target's direct parent.
    std::string Role(const std::filesystem::path& path) const {
        if (path == _target) return "target";
        if (path == _target.parent_path()) return "folder";
        if (path.string().starts_with(_target.string() + ".tmp-")) return "temporary";
        return "other";
    }
    // Answers "unknown" for a descriptor that was not opened through this object or is already
    // closed.
    std::string RoleOf(int fd) const {
        const auto found = open.find(fd);
        return found == open.end() ? "unknown" : Role(found->second);
    }

    std::filesystem::path _target;
    bool _interrupted = false;
};

TEST(DurableFileTest, WritesReplaceTheWholeContentAndLeaveNoTemporaryFile) {
    test::TempDir dir;
    const auto path = dir.Path() / "model.save";
    EXPECT_EQ(ReadWholeFile(path), std::nullopt);
    WriteFileDurably(path, "a long first content");
    // The explicit length of 11 keeps the NUL and what follows it. The content is shorter than the
    // first one, so any bytes left from that would show.
    WriteFileDurably(path, std::string("short\0bytes", 11));
    EXPECT_EQ(ReadWholeFile(path), std::string("short\0bytes", 11));
    WriteFileDurably(path, "");
    // An empty file reads as an empty text, whereas the missing file above gives no value at all.
    EXPECT_EQ(ReadWholeFile(path), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(DurableFileTest, ANewFileGetsTheModeAndAnExistingOneKeepsItsOwn) {
    test::TempDir dir;
    const auto secret = dir.Path() / "secret";
    WriteFileDurably(secret, "x", 0600);
    EXPECT_EQ(ModeOf(secret), 0600u);
    // Written without a mode argument, so the result must come from the file already there.
    WriteFileDurably(secret, "y");
    EXPECT_EQ(ModeOf(secret), 0600u);
    const auto open = dir.Path() / "open";
    WriteFileDurably(open, "x", 0644);
    EXPECT_EQ(ModeOf(open), 0644u) << "the temporary file's own mode must not carry over";
}

TEST(DurableFileTest, CreatingAFileNeverReplacesOneThatIsThere) {
    test::TempDir dir;
    const auto path = dir.Path() / "device-id";
    EXPECT_TRUE(CreateFileDurably(path, "first", 0600));
    EXPECT_EQ(ModeOf(path), 0600u);
    // Neither the content nor the mode of the refused second call may reach the existing file, as
    // the checks below confirm.
    EXPECT_FALSE(CreateFileDurably(path, "second", 0644));
    EXPECT_EQ(test::ReadFile(path), "first");
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(FolderContent(dir.Path()), std::vector<std::string>{"device-id"});
}

// A crash at any moment leaves the old file or the new one: the new bytes are on disk before the
// name points at them, the name change is on disk before the write returns, and the old file is
// never written to.
TEST(DurableFileTest, SyncsTheNewFileThenRenamesItThenSyncsTheFolderLeavingTheOldFileAlone) {
    test::TempDir dir;
    const auto path = dir.Path() / "model.save";
    WriteFileDurably(path, "old content");
    const std::string fresh(5000, 'n');
    RecordingCalls calls(path);
    // 5000 bytes at no more than 1000 a time take at least five writes, after one that is
    // interrupted.
    calls.writeLimit = 1000;
    // Shows that the hook really ran; otherwise the checks inside it could be skipped without
    // notice.
    bool synced = false;
    // At this moment both files exist: the target with the old content and the temporary file with
    // all of the new.
    calls.beforeFileSync = [&](const std::filesystem::path& temporary) {
        synced = true;
        EXPECT_EQ(test::ReadFile(path), "old content");
        EXPECT_EQ(test::ReadFile(temporary), fresh) << "synced before all bytes were written";
    };
    WriteFileDurably(path, fresh, 0644, calls);
    EXPECT_TRUE(synced);
    // The list must match exactly, so an extra sync or rename fails as well as a missing or
    // misplaced one.
    EXPECT_EQ(calls.Only({"fsync", "rename"}),
              (std::vector<std::string>{"fsync temporary", "rename temporary target", "fsync folder"}));
    // Closing the folder lets the next writer in, so only once this write's name change is on disk.
    EXPECT_LT(calls.IndexOf("lock folder"), calls.IndexOf("create temporary"));
    EXPECT_LT(calls.IndexOf("fsync folder"), calls.IndexOf("close folder"));
    EXPECT_EQ(test::ReadFile(path), fresh);
    EXPECT_EQ(FolderContent(dir.Path()), std::vector<std::string>{"model.save"});
    EXPECT_TRUE(calls.open.empty()) << "a descriptor was left open";
}

TEST(DurableFileTest, EveryFailingStepIsAnErrorNamingThePathThatLeavesNoTemporaryFile) {
    struct Case {
        const char* call;
        int error;
        // After the rename the new bytes are in place, but the write is not known to be durable.
        bool renamed;
    };
    const std::vector<Case> cases = {
        {"open folder", EACCES, false},
        {"create temporary", ENOSPC, false},
        {"chmod temporary", EPERM, false},
        {"write temporary", ENOSPC, false},
        {"fsync temporary", EIO, false},
        {"close temporary", EIO, false},
        {"rename temporary target", EXDEV, false},
        {"fsync folder", EIO, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Each case gets its own folder, so what one failed step leaves behind cannot affect the
        // next.
        test::TempDir dir;
        const auto path = dir.Path() / "model.save";
        WriteFileDurably(path, "old content");
        RecordingCalls calls(path);
        calls.failing = c.call;
        calls.failure = c.error;
        try {
            WriteFileDurably(path, "new content", 0644, calls);
            ADD_FAILURE() << "no error";
        } catch (const std::system_error& e) {
            // The reported code must be that of the failing step, not one left by the cleanup that
            // follows it.
            EXPECT_EQ(e.code().value(), c.error) << e.what();
            // Looks for the folder's path, which is part of the file's path as well, so errors
            // about either of them match.
            EXPECT_NE(std::string(e.what()).find(dir.Path().string()), std::string::npos) << e.what();
        }
        EXPECT_EQ(test::ReadFile(path), c.renamed ? "new content" : "old content");
        EXPECT_EQ(FolderContent(dir.Path()), std::vector<std::string>{"model.save"});
        EXPECT_TRUE(calls.open.empty()) << "a descriptor was left open";
    }

    test::TempDir dir;
    try {
        // The parent folder does not exist here, and the error must still say which path was
        // meant.
        WriteFileDurably(dir.Path() / "missing" / "file", "x");
        ADD_FAILURE() << "no error";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos) << e.what();
    }
    EXPECT_THROW(ReadWholeFile(dir.Path()), std::system_error) << "a folder is not a file";
}

TEST(DurableFileTest, AWriteRemovesWhatDeadWritersOfItsOwnFileLeftWhereLocksWork) {
    struct Case {
        const char* name;
        bool removed;
    };
    // Only the file's own name followed by ".tmp-" and exactly six letters or digits counts as a
    // leftover. Five or seven characters, a "!", another file's name or a backup must stay.
    const std::vector<Case> cases = {
        {"model.save.tmp-AbC123", true},   {"model.save.tmp-zz09ZZ", true},
        {"model.save.tmp", false},         {"model.save.tmp-AbC12", false},
        {"model.save.tmp-AbC1234", false}, {"model.save.tmp-AbC12!", false},
        {"other.save.tmp-AbC123", false},  {"model.save.unreadable-20240101-120000", false},
    };
    // Without a lock, a leftover cannot be told from the temporary file of a writer still at work,
    // so nothing is removed, yet the write itself must succeed.
    for (const bool locks : {true, false}) {
        SCOPED_TRACE(locks ? "with locks" : "without locks");
        test::TempDir dir;
        const auto path = dir.Path() / "model.save";
        for (const Case& c : cases)
            test::WriteFile(dir.Path() / c.name, "left behind");
        RecordingCalls calls(path);
        if (!locks) {
            calls.failing = "lock folder";
            calls.failure = ENOLCK;
        }
        WriteFileDurably(path, "new content", 0644, calls);
        EXPECT_EQ(test::ReadFile(path), "new content");
        for (const Case& c : cases)
            EXPECT_EQ(std::filesystem::exists(dir.Path() / c.name), !(locks && c.removed)) << c.name;
        if (locks) {
            // Removal has to come after the lock is taken, since only then is no other writer in
            // the middle of its work.
            EXPECT_LT(calls.IndexOf("lock folder"), calls.IndexOf("unlink temporary"));
        }
    }
}

// True once pid waits for a lock; false when it ended first (status then holds how).
bool WaitsForALock(pid_t pid, int& status) {
    // Polls about every millisecond until the process shows up as waiting or has ended. There is
    // no time limit, so a process that does neither keeps this running.
    for (;;) {
        std::ifstream locks("/proc/locks");
        for (std::string line; std::getline(locks, line);) {
            std::istringstream words(line);
            // In /proc/locks a waiting entry has "->" after its number, followed by kind, mode,
            // access and process id. An entry for a held lock lacks the arrow, so its second word
            // is the kind and it does not match.
            std::string number, arrow, kind, advisory, access;
            pid_t holder = 0;
            if (words >> number >> arrow >> kind >> advisory >> access >> holder && arrow == "->" &&
                holder == pid)
                return true;
        }
        // This call also reaps the process when it has ended, so after a false result the caller
        // must not wait for it again.
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
        usleep(1000);
    }
}

TEST(DurableFileTest, AWriteWaitsForALiveWriterAndLeavesItsTemporaryFileAlone) {
    test::TempDir dir;
    const auto path = dir.Path() / "model.save";
    WriteFileDurably(path, "old content");
    // The live writer: the folder locked, its temporary file half made.
    const int folder = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    // The test plays the live writer itself with plain system calls, which lets it hold the lock
    // for as long as it needs.
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);
    const auto live = dir.Path() / "model.save.tmp-Live01";
    test::WriteFile(live, "live writer");

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The lock belongs to the open folder, which the child shares until it closes its copy.
        ::close(folder);
        try {
            WriteFileDurably(path, "later writer");
            _exit(0);
        } catch (...) {
            _exit(1);
        }
    }
    int status = 0;
    // Waiting until the child is blocked makes the next check meaningful; looked at earlier, the
    // file could be there simply because the write had not begun.
    const bool waited = WaitsForALock(child, status);
    EXPECT_TRUE(waited) << "the write did not wait for the lock";
    EXPECT_TRUE(std::filesystem::exists(live)) << "a live writer's temporary file was removed";
    // The live writer finishes its work while still holding the lock. Closing the folder then
    // releases it, so the child's write comes last and its content must win.
    EXPECT_EQ(::rename(live.c_str(), path.c_str()), 0);
    ::close(folder);
    // When the child ended early it has already been reaped and status is filled, so a second wait
    // would fail.
    if (waited) {
        ASSERT_EQ(waitpid(child, &status, 0), child);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(test::ReadFile(path), "later writer");
    EXPECT_EQ(FolderContent(dir.Path()), std::vector<std::string>{"model.save"});
}

// Every write of a test writer has its own length and filler, so a mix of two cannot pass for one.
std::string Content(int writer, int write) {
    // Content(1, 3) is "1:3:" followed by 2000 + 1500 + 111 = 3611 times the letter b. The numbers
    // in front let a reader work out what the rest must be.
    std::string bytes = std::to_string(writer) + ":" + std::to_string(write) + ":";
    bytes.append(static_cast<std::size_t>(2000 + write % 7 * 500 + writer * 111),
                 static_cast<char>('a' + writer));
    return bytes;
}

// Takes the two numbers from the front, builds the content they stand for and compares all of it,
// so a cut, mixed or empty file is not accepted.
bool IsAWholeWrite(const std::string& bytes) {
    int writer = 0;
    int write = 0;
    return std::sscanf(bytes.c_str(), "%d:%d:", &writer, &write) == 2 && bytes == Content(writer, write);
}

TEST(DurableFileTest, TwoProcessesWritingOneFileBothSucceedAndTheFileHoldsOneWholeWrite) {
    constexpr int kWrites = 150;
    test::TempDir dir;
    const auto path = dir.Path() / "model.save";
    // The file exists before the first read, so a missing file can count as an error. Writer 9 is
    // neither of the two below, so this content cannot pass for a final write.
    WriteFileDurably(path, Content(9, 0));
    std::vector<pid_t> writers;
    for (int writer = 0; writer < 2; ++writer) {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            try {
                for (int write = 0; write < kWrites; ++write)
                    WriteFileDurably(path, Content(writer, write));
                _exit(0);
            } catch (...) {
                _exit(1);
            }
        }
        writers.push_back(child);
    }
    int reads = 0;
    int torn = 0;
    std::vector<int> statuses;
    // Reads the file over and over while the children write, and collects each child without
    // blocking. The loop ends once both have been reaped.
    while (statuses.size() < writers.size()) {
        const std::optional<std::string> bytes = ReadWholeFile(path);
        ++reads;
        // A missing file counts as torn too: replacing by rename leaves no moment in which the
        // name is absent.
        if (!bytes || !IsAWholeWrite(*bytes)) ++torn;
        int status = 0;
        if (waitpid(-1, &status, WNOHANG) > 0) statuses.push_back(status);
    }
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    for (const int status : statuses)
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed, status " << status;
    const std::string last = test::ReadFile(path);
    // Either writer may finish last, but the last write of all is also the last one of its own
    // writer, number 149.
    EXPECT_TRUE(last == Content(0, kWrites - 1) || last == Content(1, kWrites - 1)) << last.substr(0, 12);
    EXPECT_EQ(FolderContent(dir.Path()), std::vector<std::string>{"model.save"});
}

// A clock that stands still unless moved, so backups can fall in one second on purpose.
class StoppedClock : public FileSystemCalls {
public:
    // Tests move this forward by hand; the name of a backup is built from it.
    std::time_t now = 1000000000; // 2001-09-09 01:46:40 UTC
    std::time_t Now() override { return now; }
};

TEST(DurableFileTest, AnUnreadableFileIsMovedAsideWithTheReasonLogged) {
    test::TempDir dir;
    test::LogCapture log;
    const auto path = dir.Path() / "cars.save";
    // With no file there is nothing to keep, so no backup is reported.
    EXPECT_EQ(BackUpUnreadableFile(path, "nothing there"), std::nullopt);
    test::WriteFile(path, "garbage one");
    const auto first = BackUpUnreadableFile(path, "bad header");
    ASSERT_TRUE(first);
    // The rest of the name depends on the real clock, so only its start is checked here.
    EXPECT_TRUE(first->filename().string().starts_with("cars.save.unreadable-")) << *first;
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(test::ReadFile(*first), "garbage one");
    // The log line must carry the old name, the reason and the new name, so that the kept file can
    // be found from the log.
    EXPECT_TRUE(test::Logged(log, "error", {"cars.save", "bad header", first->filename().string()}))
        << test::AllLines(log);
}

// "cars.save.unreadable-YYYYMMDD-HHMMSS", and whatever the time zone the stopped clock's moment
// is on the 8th or the 9th.
bool IsStampedOnTheClocksDay(const std::string& name) {
    // The prefix ends inside the date. Eight characters are left: the last digit of the day, a
    // dash and six digits of time, such as "9-014640" in UTC. Zones two or more hours behind still
    // have the 8th.
    const std::string prefix = "cars.save.unreadable-2001090";
    if (name.size() != prefix.size() + 8 || !name.starts_with(prefix)) return false;
    const std::string rest = name.substr(prefix.size());
    return (rest[0] == '8' || rest[0] == '9') && rest[1] == '-' &&
           std::all_of(rest.begin() + 2, rest.end(), [](char c) { return c >= '0' && c <= '9'; });
}

TEST(DurableFileTest, BackupsAreNamedByTheirLocalTimeAndNeverOverwriteOneAnother) {
    test::TempDir dir;
    const auto path = dir.Path() / "cars.save";
    StoppedClock clock;
    // The same second three times, then the next one.
    const std::vector<std::time_t> advances = {0, 0, 0, 1};
    std::vector<std::string> names;
    for (std::size_t i = 0; i < advances.size(); ++i) {
        clock.now += advances[i];
        // The previous round moved the file away, so it is made again with content that tells the
        // rounds apart.
        test::WriteFile(path, "garbage " + std::to_string(i));
        const auto backup = BackUpUnreadableFile(path, "bad", clock);
        ASSERT_TRUE(backup);
        EXPECT_EQ(backup->parent_path(), dir.Path());
        names.push_back(backup->filename().string());
    }
    EXPECT_TRUE(IsStampedOnTheClocksDay(names[0])) << names[0];
    // The first backup of a second has no suffix and the numbering of the following ones starts at
    // 2.
    EXPECT_EQ(names[1], names[0] + "-2");
    EXPECT_EQ(names[2], names[0] + "-3");
    // One second later the plain form is free again; the check on the exact length also rules out
    // a suffix.
    EXPECT_TRUE(IsStampedOnTheClocksDay(names[3])) << names[3];
    EXPECT_NE(names[3], names[0]);
    // Reading each backup again at the end shows that no later one replaced an earlier one.
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(test::ReadFile(dir.Path() / names[i]), "garbage " + std::to_string(i)) << names[i];
}

} // namespace
} // namespace rl
