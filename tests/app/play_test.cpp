// Playing headless from designer data that does not load: each fault reaches the player as one
// error line naming the file (and the field, where there is one), and the run answers 1 at once.

#include "app/play.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_content.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

std::vector<std::string> ErrorLines(const LogCapture& log) {
    std::vector<std::string> errors;
    for (const std::string& line : log.Lines())
        if (line.starts_with("error: ")) errors.push_back(line);
    return errors;
}

TEST(PlayHeadlessTest, ContentThatDoesNotLoadEndsTheRunWithOneErrorLine) {
    constexpr int kFrames = 600;
    struct Case {
        const char* name;
        std::function<void(const TempContent&)> breakIt; // null: no content folder at all
        std::string error;
    };
    const Case cases[] = {
        {"no content folder", nullptr, "error: The game cannot start: "},
        {"empty content folder", [](const TempContent&) {},
         "error: The game cannot start: scenes/startup.json: no such content file"},
        {"malformed start-up scene",
         [](const TempContent& c) { c.Write("scenes/startup.json", "{ not json"); },
         "error: The game cannot start: scenes/startup.json: unreadable JSON"},
        {"start-up scene field of the wrong kind",
         [](const TempContent& c) {
             c.CopyFrom(RIDGELINE_CONTENT_DIR);
             c.Replace("scenes/startup.json", R"("_progressFillSpeed": 10)",
                       R"("_progressFillSpeed": "fast")");
         },
         "error: The game cannot start: scenes/startup.json: "
         "/scene/roots/1/components/1/fields/_progressFillSpeed: "},
        {"no level sequence",
         [](const TempContent& c) {
             c.CopyFrom(RIDGELINE_CONTENT_DIR);
             std::filesystem::remove(c.Root() / "assets/level_sequence.json");
         },
         "error: The game cannot start: scenes/startup.json: "
         "/scene/roots/0/components/3/fields/_dependencies/0: no "
         "such content file \"assets/level_sequence.json\""},
        {"no first level template",
         [](const TempContent& c) {
             c.CopyFrom(RIDGELINE_CONTENT_DIR);
             std::filesystem::remove(c.Root() / "templates/levels/level_01.json");
         },
         "error: The game cannot start: assets/level_sequence.json: /fields/_levelTemplates/0: no such "
         "content file "
         "\"templates/levels/level_01.json\""},
        // Found only once the loading screen runs; it is retried, then ends the run.
        {"malformed first level template",
         [](const TempContent& c) {
             c.CopyFrom(RIDGELINE_CONTENT_DIR);
             c.Write("templates/levels/level_01.json", "{ not json");
         },
         "error: [Loading Screen (Bootstrap_AsyncSceneLoader)] Could not load the first level (3 attempts): "
         "templates/levels/level_01.json: unreadable JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        TempContent content;
        if (c.breakIt) c.breakIt(content);
        const std::filesystem::path contentDir = c.breakIt ? content.Root() : content.Root() / "missing";
        LogCapture log;
        EXPECT_EQ(PlayHeadless({data.Path(), contentDir, kFrames}), 1);
        const std::string error =
            c.breakIt ? c.error : c.error + contentDir.generic_string() + ": no such content folder";
        EXPECT_THAT(ErrorLines(log), ElementsAre(StartsWith(error))) << ::testing::PrintToString(log.Lines());
        EXPECT_FALSE(log.Contains("Ran " + std::to_string(kFrames) + " frames"))
            << "it does not wait out the frames";
    }
}

} // namespace
} // namespace rl::test
