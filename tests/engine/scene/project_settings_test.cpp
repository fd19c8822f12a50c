// The project settings file: read as the world starts, each field checked on its own, and every
// mistake in it logged naming the file and the field, with the engine's default kept.

#include "engine/core/frame_time.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::StartsWith;

// Each case builds its own world on its own content folder, then checks the two time fields and
// the exact list of errors. A value out of range costs only its own field, so a step of zero still
// lets "_maxFixedStepsPerFrame" become 3. An unknown field name or the wrong kind of asset costs
// the whole file, and both fields stay at their defaults.
TEST(ProjectSettingsTest, TheWorldTakesItsTimeStepFromTheFileAndKeepsDefaultsForWhatIsWrong) {
    // A default-constructed FrameTime supplies the expected defaults, so the cases follow the
    // engine when those values change.
    const FrameTime defaults;
    // Serves both as the path to write and as the start of each expected message.
    const std::string kFile = "assets/project_settings.json";
    struct Case {
        const char* name;
        const char* json; // null: no file
        double step;
        int maxSteps;
        // Holds the messages in the order they are logged, without the "error: " prefix and
        // without the closing remark about the default.
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases = {
        {"no file: the defaults", nullptr, defaults.fixedDeltaTime, defaults.maxFixedStepsPerFrame, {}},
        {"both fields",
         R"({"asset": "ProjectSettings", "fields": {"_fixedDeltaTime": 0.02, "_maxFixedStepsPerFrame": 2}})",
         0.02,
         2,
         {}},
        {"a field left out keeps its default",
         R"({"asset": "ProjectSettings", "fields": {"_maxFixedStepsPerFrame": 8}})",
         defaults.fixedDeltaTime,
         8,
         {}},
        {"a step of zero",
         R"({"asset": "ProjectSettings", "fields": {"_fixedDeltaTime": 0, "_maxFixedStepsPerFrame": 3}})",
         defaults.fixedDeltaTime,
         3,
         {kFile +
          ": /fields/_fixedDeltaTime: expected seconds per fixed step from 0.001 to 0.3333, found 0"}},
        {"a negative step and no steps at all",
         R"({"asset": "ProjectSettings", "fields": {"_fixedDeltaTime": -0.02, "_maxFixedStepsPerFrame": 0}})",
         defaults.fixedDeltaTime,
         defaults.maxFixedStepsPerFrame,
         {kFile +
              ": /fields/_fixedDeltaTime: expected seconds per fixed step from 0.001 to 0.3333, found -0.02",
          kFile + ": /fields/_maxFixedStepsPerFrame: expected an integer from 1 to 8, found 0"}},
        {"a step longer than the longest frame and too many steps",
         R"({"asset": "ProjectSettings", "fields": {"_fixedDeltaTime": 0.5, "_maxFixedStepsPerFrame": 9}})",
         defaults.fixedDeltaTime,
         defaults.maxFixedStepsPerFrame,
         {kFile +
              ": /fields/_fixedDeltaTime: expected seconds per fixed step from 0.001 to 0.3333, found 0.5",
          kFile + ": /fields/_maxFixedStepsPerFrame: expected an integer from 1 to 8, found 9"}},
        {"a misspelt field fails the whole file",
         R"({"asset": "ProjectSettings", "fields": {"_fixedDeltaTme": 0.02, "_maxFixedStepsPerFrame": 2}})",
         defaults.fixedDeltaTime,
         defaults.maxFixedStepsPerFrame,
         {kFile + ": /fields/_fixedDeltaTme: expected a field of ProjectSettings (_fixedDeltaTime, "
                  "_maxFixedStepsPerFrame, _layers, _ignoredLayerCollisions), found the unknown field "
                  "\"_fixedDeltaTme\""}},
        {"a template in its place",
         R"({"template": {"name": "Settings"}})",
         defaults.fixedDeltaTime,
         defaults.maxFixedStepsPerFrame,
         {kFile + ": expected a ProjectSettings asset, found a Template"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempContent content;
        // The file has to be in place before the world is constructed, because the settings are
        // read then.
        if (c.json) content.Write(kFile, c.json);
        // Capturing starts before the world exists; errors logged during its construction would
        // otherwise be missed.
        LogCapture log;
        MemoryKeyValueStore store;
        World world({&store, nullptr, content.Root()});

        EXPECT_DOUBLE_EQ(world.Time().fixedDeltaTime, c.step);
        EXPECT_EQ(world.Time().maxFixedStepsPerFrame, c.maxSteps);
        std::vector<std::string> errors;
        for (const std::string& line : log.Lines()) {
            EXPECT_THAT(line, StartsWith("error: "));
            // Cuts off the seven characters of "error: " and the closing remark. In "error: ab
            // (the engine's default is used)" the remark is found at 9, so 9 - 7 = 2 characters
            // are kept: "ab".
            errors.push_back(line.substr(7, line.find(" (the engine's default is used)") - 7));
        }
        // Compares count and order as well as text, so the cases with an empty list also prove
        // that nothing was logged.
        EXPECT_THAT(errors, ElementsAreArray(c.errors));
    }
}

} // namespace
} // namespace rl::test
