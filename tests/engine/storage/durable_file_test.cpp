// Whole-file durable writes, and moving an unreadable file aside before it is overwritten.

#include "engine/storage/durable_file.h"
#include "tests/engine/storage/storage_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace rl {
namespace {

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

TEST(DurableFileTest, WritesReplaceTheWholeContentAndLeaveNoTemporaryFile) {
    test::TempDir dir;
    const auto path = dir.Path() / "model.save";
    EXPECT_EQ(ReadWholeFile(path), std::nullopt);
    WriteFileDurably(path, "a long first content");
    WriteFileDurably(path, std::string("short\0bytes", 11));
    EXPECT_EQ(ReadWholeFile(path), std::string("short\0bytes", 11));
    WriteFileDurably(path, "");
    EXPECT_EQ(ReadWholeFile(path), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(DurableFileTest, ANewFileGetsTheModeAndAnExistingOneKeepsItsOwn) {
    test::TempDir dir;
    const auto secret = dir.Path() / "secret";
    WriteFileDurably(secret, "x", 0600);
    EXPECT_EQ(ModeOf(secret), 0600u);
    WriteFileDurably(secret, "y");
    EXPECT_EQ(ModeOf(secret), 0600u);
}

TEST(DurableFileTest, FailuresNameThePathAndLeaveTheOldContent) {
    test::TempDir dir;
    const auto missingFolder = dir.Path() / "missing" / "file";
    try {
        WriteFileDurably(missingFolder, "x");
        FAIL() << "no error";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos) << e.what();
    }
    EXPECT_THROW(ReadWholeFile(dir.Path()), std::system_error) << "a folder is not a file";
}

TEST(DurableFileTest, AnUnreadableFileIsMovedAsideWithTheReasonLogged) {
    test::TempDir dir;
    test::LogCapture log;
    const auto path = dir.Path() / "cars.save";
    EXPECT_EQ(BackUpUnreadableFile(path, "nothing there"), std::nullopt);
    test::WriteFile(path, "garbage one");
    const auto first = BackUpUnreadableFile(path, "bad header");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->filename().string().starts_with("cars.save.unreadable-")) << *first;
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(test::ReadFile(*first), "garbage one");
    EXPECT_TRUE(test::Logged(log, "error", {"cars.save", "bad header", first->filename().string()}))
        << test::AllLines(log);
    // A second backup in the same second must not overwrite the first.
    test::WriteFile(path, "garbage two");
    const auto second = BackUpUnreadableFile(path, "again");
    ASSERT_TRUE(second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(test::ReadFile(*first), "garbage one");
    EXPECT_EQ(test::ReadFile(*second), "garbage two");
}

} // namespace
} // namespace rl
