// Playing headless from designer data that does not load: each fault reaches the player as one
// error line naming the file (and the field, where there is one), and the run answers 1 at once.
// And the run's log file in the data folder: what it holds, how many runs it keeps, and a file
// that cannot be written, which costs the player the file and nothing else.

#include "app/play.h"
#include "engine/core/log.h"
#include "tests/engine/storage/storage_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_content.h"
#include "tests/support/temp_dir.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

TEST(PlayHeadlessTest, ContentThatDoesNotLoadEndsTheRunWithOneErrorLine) {
    constexpr int kFrames = 600;
    enum class Folder { Missing, Empty, TheGames };
    struct Case {
        const char* name;
        Folder folder;
        const char* file = nullptr; // in the game's content: written with `text`, or removed
        const char* text = nullptr;
        std::string error;
    };
    const Case cases[] = {
        {"no content folder", Folder::Missing, nullptr, nullptr, "error: The game cannot start: "},
        {"empty content folder", Folder::Empty, nullptr, nullptr,
         "error: The game cannot start: scenes/startup.json: no such content file"},
        {"malformed start-up scene", Folder::TheGames, "scenes/startup.json", "{ not json",
         "error: The game cannot start: scenes/startup.json: unreadable JSON"},
        {"no level sequence", Folder::TheGames, "assets/level_sequence.json", nullptr,
         "error: The game cannot start: scenes/startup.json: "
         "/scene/roots/0/components/3/fields/_dependencies/0: "
         "no such content file \"assets/level_sequence.json\""},
        {"no first level template", Folder::TheGames, "templates/levels/level_01.json", nullptr,
         "error: The game cannot start: assets/level_sequence.json: /fields/_levelTemplates/0: no such "
         "content "
         "file \"templates/levels/level_01.json\""},
        // Found only once the loading screen runs; it is retried, then ends the run.
        {"malformed first level template", Folder::TheGames, "templates/levels/level_01.json", "{ not json",
         "error: [Loading Screen (Bootstrap_AsyncSceneLoader)] Could not load the first level (3 attempts): "
         "templates/levels/level_01.json: unreadable JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        TempContent content;
        if (c.folder == Folder::TheGames) content.CopyFrom(RIDGELINE_CONTENT_DIR);
        if (c.file && c.text) content.Write(c.file, c.text);
        if (c.file && !c.text) std::filesystem::remove(content.Root() / c.file);
        const std::filesystem::path folder =
            c.folder == Folder::Missing ? content.Root() / "missing" : content.Root();
        LogCapture log;
        EXPECT_EQ(PlayHeadless({data.Path(), folder, kFrames}), 1);
        const std::string error = c.folder == Folder::Missing
                                      ? c.error + folder.generic_string() + ": no such content folder"
                                      : c.error;
        EXPECT_THAT(log.LinesAt("error"), ElementsAre(StartsWith(error)))
            << ::testing::PrintToString(log.Lines());
        EXPECT_FALSE(log.Contains("Ran " + std::to_string(kFrames) + " frames"))
            << "it does not wait out the frames";
    }
}

std::filesystem::path LogFile(const std::filesystem::path& folder, int run = 0) {
    return folder /
           (run == 0 ? std::string(log::FileLog::kFileName) : "ridgeline." + std::to_string(run) + ".log");
}

// A run whose content folder is missing: quick, and it logs a start line naming that folder, then
// one error.
int RunWithout(const std::filesystem::path& data, const std::string& content) {
    return PlayHeadless({data, data / content, 1});
}

TEST(PlayLogFileTest, ARunLeavesEveryLineItLoggedInTheDataFolder) {
    TempDir data;
    LogCapture log;
    EXPECT_EQ(RunWithout(data.Path(), "missing"), 1);
    const std::string file = ReadFile(LogFile(data.Path()));
    ASSERT_GE(log.Lines().size(), 2u);
    for (const std::string& line : log.Lines()) {
        // "<level>: <message>\n" as captured, "<date> <time> [<level>] <message>\n" in the file.
        const std::size_t colon = line.find(": ");
        const std::string_view level = std::string_view(line).substr(0, colon);
        const std::string_view message = std::string_view(line).substr(colon + 2);
        EXPECT_THAT(file, ::testing::HasSubstr(fmt::format("[{}] {}", level, message)));
    }
}

// A run that crashes next loses none of the lines before it.
TEST(PlayLogFileTest, EachLineIsInTheFileAsSoonAsItIsLogged) {
    TempDir data;
    const log::FileLog file(data.Path() / "made");
    log::Warning(nullptr, "the ridge road is icy");
    EXPECT_THAT(ReadFile(LogFile(data.Path() / "made")),
                ::testing::HasSubstr("[warning] the ridge road is icy\n"));
}

TEST(PlayLogFileTest, TheFilesOfTheLastFiveRunsAreKeptNewestFirst) {
    TempDir data;
    constexpr int kRuns = 7;
    for (int run = 1; run <= kRuns; ++run)
        RunWithout(data.Path(), "missing-" + std::to_string(run));
    for (int kept = 0; kept < log::kLogFileRuns; ++kept) {
        SCOPED_TRACE(LogFile(data.Path(), kept).filename().string());
        const std::string file = ReadFile(LogFile(data.Path(), kept));
        EXPECT_THAT(file, ::testing::HasSubstr("missing-" + std::to_string(kRuns - kept) + "\n"));
        EXPECT_THAT(
            file, ::testing::Not(::testing::HasSubstr("missing-" + std::to_string(kRuns - kept - 1) + "\n")));
    }
    int logFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data.Path()))
        logFiles += entry.path().extension() == ".log" ? 1 : 0;
    EXPECT_EQ(logFiles, log::kLogFileRuns);
}

// Standard error (here: the captured log) gets every line, and the run ends as it would have.
TEST(PlayLogFileTest, ALogFileThatCannotBeWrittenCostsTheFileOnly) {
    struct Case {
        const char* name;
        std::function<bool(const std::filesystem::path& file)> spoil; // false: cannot be set up here
        const char* warning;                                          // null: none expected
    };
    const Case cases[] = {
        {"a full disk",
         [](const std::filesystem::path& file) {
             std::error_code error;
             std::filesystem::create_symlink("/dev/full", file, error);
             return !error && std::filesystem::exists("/dev/full");
         },
         nullptr},
        {"a folder in its place",
         [](const std::filesystem::path& file) { return std::filesystem::create_directory(file); },
         "cannot be used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        if (!c.spoil(LogFile(data.Path()))) {
            ADD_FAILURE() << "cannot set up " << c.name;
            continue;
        }
        LogCapture log;
        EXPECT_EQ(RunWithout(data.Path(), "missing"), 1);
        EXPECT_THAT(log.LinesAt("error"),
                    ::testing::ElementsAre(::testing::HasSubstr("no such content folder")));
        if (c.warning)
            EXPECT_THAT(log.LinesAt("warning"), ::testing::ElementsAre(::testing::HasSubstr(c.warning)));
        else
            EXPECT_THAT(log.LinesAt("warning"), ::testing::IsEmpty());
        EXPECT_TRUE(log.Contains("Ridgeline starting headless"));
    }
}

} // namespace
} // namespace rl::test
