// The progress of a load is a fraction from 0 to 1, and reaches 1 only once the load is done: a
// file read on the worker still has to be built on the main thread.

#include "engine/assets/template_loading.h"
#include "engine/core/async_load.h"
#include "tests/engine/assets/content_test_types.h"

#include <gtest/gtest.h>

namespace rl::test {
namespace {

TEST(LoadProgressTest, StaysAFraction) {
    LoadProgress progress;
    progress.Report(-0.5);
    EXPECT_EQ(progress.Fraction(), 0.0);
    progress.Report(1.5);
    EXPECT_EQ(progress.Fraction(), 1.0);
}

TEST_F(TempContentTest, ASceneFileReadButNotBuiltIsNotDone) {
    folder.Write("wheel.json", R"({"template": {"name": "Wheel"}})");
    folder.Write("garage.json", R"({"scene": {"roots": [{"template": "wheel.json"}]}})");
    LoadProgress progress;
    SceneBuilder build = PrepareSceneFile(content, "garage.json")(progress);
    EXPECT_GT(progress.Fraction(), 0.0);
    EXPECT_LT(progress.Fraction(), 1.0);
    ASSERT_TRUE(build);
}

} // namespace
} // namespace rl::test
