// Time as the world keeps it: fixed steps with carry-over and the catch-up limit, time scale,
// frame count, and frames driven by a clock.

#include "engine/core/clock.h"
#include "engine/core/errors.h"
#include "engine/core/frame_time.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rl {
namespace {

// Keeps the time each callback saw.
class TimeProbe final : public Component {
public:
    std::vector<double> fixedTimes;
    std::vector<FrameTime> updates;

protected:
    void FixedUpdate() override { fixedTimes.push_back(GetWorld().Time().fixedTime); }
    void Update() override { updates.push_back(GetWorld().Time()); }
};

// A world with one probe, driven by hand.
struct Track {
    Track() {
        static const bool once = [] {
            DefineType<TimeProbe>("FrameTimeTest.TimeProbe").Base<Component>();
            return true;
        }();
        (void)once;
        world.RegisterScene(
            "track", [this](Scene& s) { probe = &s.CreateGameObject("Probe").AddComponent<TimeProbe>(); });
        world.LoadScene("track");
    }

    // Fixed steps run by each frame of the given deltas.
    std::vector<int> StepsPerFrame(const std::vector<double>& deltas) {
        std::vector<int> steps;
        for (double delta : deltas) {
            std::size_t before = probe->fixedTimes.size();
            world.Step(delta);
            steps.push_back(static_cast<int>(probe->fixedTimes.size() - before));
        }
        return steps;
    }

    MemoryKeyValueStore store;
    ManualClock clock;
    World world{{&store, &clock, {}}};
    TimeProbe* probe = nullptr;
};

TEST(FrameTimeTest, FixedStepsFollowScaledTimeWithCarryOverAndACatchUpLimit) {
    const double hz60 = 1.0 / 60.0;
    struct Case {
        const char* name;
        double timeScale;
        int maxSteps;
        std::vector<double> deltas;
        std::vector<int> steps;
    };
    const std::vector<Case> cases = {
        {"a frame of 0.05 runs two steps and carries 0.01", 1.0, 8, {0.05, 0.05}, {2, 3}},
        {"short frames add up to a step", 1.0, 8, {0.015, 0.015, 0.01}, {0, 1, 1}},
        {"frames of exactly one step", 1.0, 8, {0.02, 0.02, 0.02}, {1, 1, 1}},
        {"sixty-hertz frames lose no step to rounding",
         1.0,
         8,
         {hz60, hz60, hz60, hz60, hz60, hz60},
         {0, 1, 1, 1, 1, 1}},
        {"a huge frame runs the limit and drops the backlog", 1.0, 8, {10.0, 0.01, 0.01}, {8, 0, 1}},
        {"the limit is a setting", 1.0, 3, {1.0, 0.01}, {3, 0}},
        {"half time scale halves the steps", 0.5, 8, {0.08, 0.08}, {2, 2}},
        {"time scale 0 stops them", 0.0, 8, {0.05, 0.05, 1.0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Track track;
        FrameTime& time = track.world.Time();
        EXPECT_DOUBLE_EQ(time.fixedDeltaTime, 0.02);
        time.timeScale = c.timeScale;
        time.maxFixedStepsPerFrame = c.maxSteps;

        EXPECT_THAT(track.StepsPerFrame(c.deltas), ::testing::ElementsAreArray(c.steps));

        // Each step moves fixed time on by exactly one step, whatever the frames were.
        for (std::size_t i = 0; i < track.probe->fixedTimes.size(); ++i)
            EXPECT_NEAR(track.probe->fixedTimes[i], 0.02 * static_cast<double>(i + 1), 1e-9) << "step " << i;
    }
}

TEST(FrameTimeTest, TimeScaleZeroFreezesGameTimeWhileUnscaledTimeRuns) {
    Track track;
    track.world.Time().timeScale = 0.0;
    track.world.Step(0.05);
    track.world.Step(0.05);
    track.world.Time().timeScale = 1.0;
    track.world.Step(0.05);

    struct Seen {
        double deltaTime, time, unscaledDeltaTime, unscaledTime;
        int64_t frameCount;
    };
    const std::vector<Seen> expected = {
        {0.0, 0.0, 0.05, 0.05, 0},
        {0.0, 0.0, 0.05, 0.10, 1},
        {0.05, 0.05, 0.05, 0.15, 2},
    };
    ASSERT_EQ(track.probe->updates.size(), expected.size()) << "a frozen frame still updates";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const FrameTime& seen = track.probe->updates[i];
        EXPECT_NEAR(seen.deltaTime, expected[i].deltaTime, 1e-12);
        EXPECT_NEAR(seen.time, expected[i].time, 1e-12);
        EXPECT_NEAR(seen.unscaledDeltaTime, expected[i].unscaledDeltaTime, 1e-12);
        EXPECT_NEAR(seen.unscaledTime, expected[i].unscaledTime, 1e-12);
        EXPECT_EQ(seen.frameCount, expected[i].frameCount) << "frames completed before this one";
    }
    EXPECT_EQ(track.world.Time().frameCount, 3);
    EXPECT_EQ(track.probe->fixedTimes.size(), 2u) << "only the unfrozen frame runs fixed steps";
}

TEST(FrameTimeTest, TickTakesTheClockDeltaClampedToTheMaximum) {
    Track track;
    struct Case {
        const char* name;
        double advance;
        double delta;
    };
    const std::vector<Case> cases = {
        {"the first tick has no previous one", 0.0, 0.0},
        {"an ordinary frame", 0.05, 0.05},
        {"a stall counts as the maximum", 5.0, 1.0 / 3.0},
        {"the clamp does not carry over", 0.01, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        track.clock.Advance(c.advance);
        track.world.Tick();
        EXPECT_NEAR(track.probe->updates.back().unscaledDeltaTime, c.delta, 1e-12);
        EXPECT_NEAR(track.probe->updates.back().deltaTime, c.delta, 1e-12);
    }
}

TEST(FrameTimeTest, TickWithoutAClockIsRefused) {
    MemoryKeyValueStore store;
    World world{{&store, nullptr, {}}};
    EXPECT_THROW(world.Tick(), InvalidOperationError);
    EXPECT_EQ(world.Time().frameCount, 0);
}

} // namespace
} // namespace rl
