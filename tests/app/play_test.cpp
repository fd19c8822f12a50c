// Playing headless from designer data that does not load: each fault reaches the player as one
// error line naming the file (and the field, where there is one), and the run answers 1 at once.

#include "app/play.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_content.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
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

} // namespace
} // namespace rl::test
