// The headless runner: how many frames of which delta it runs for a frame count or a span of time.

#include "engine/scene/headless_runner.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace rl {
namespace {

class HeadlessRunnerTest : public test::WorldTest {};

TEST_F(HeadlessRunnerTest, RunsTheFramesAskedForAtItsDelta) {
    struct Case {
        const char* name;
        double delta;
        std::function<void(HeadlessRunner&)> run;
        int64_t frames;
    };
    const Case cases[] = {
        {"three frames", 0.1, [](HeadlessRunner& r) { r.RunFrames(3); }, 3},
        {"no frames", 0.1, [](HeadlessRunner& r) { r.RunFrames(0); }, 0},
        // Summed deltas fall just short of 0.5 or 1.0; that must not cost an extra frame.
        {"half a second of tenths", 0.1, [](HeadlessRunner& r) { r.RunFor(0.5); }, 5},
        {"a second at 60 frames a second", 1.0 / 60.0, [](HeadlessRunner& r) { r.RunFor(1.0); }, 60},
        {"a span shorter than one frame still runs one", 0.1, [](HeadlessRunner& r) { r.RunFor(0.05); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t before = world.Time().frameCount;
        // Real time: frames this long drop game time past the step limit.
        const double timeBefore = world.Time().unscaledTime;
        HeadlessRunner runner(world, c.delta);
        c.run(runner);
        EXPECT_EQ(world.Time().frameCount - before, c.frames);
        EXPECT_NEAR(world.Time().unscaledTime - timeBefore, static_cast<double>(c.frames) * c.delta, 1e-9);
    }
}

} // namespace
} // namespace rl
