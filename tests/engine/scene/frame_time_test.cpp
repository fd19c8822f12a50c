// Time as the world keeps it: fixed steps with carry-over and the catch-up limit (game time
// keeping with fixed time when backlog is dropped), time scale, frame count, and frames driven by
// a clock, which skip the time spent paused.

#include "engine/core/clock.h"
#include "engine/core/errors.h"
#include "engine/core/frame_time.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "tests/support/log_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rl {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Keeps the time each callback saw.
class TimeProbe final : public Component {
public:
    // Gets one entry per fixed step, so its size doubles as the count of steps run so far.
    std::vector<double> fixedTimes;
    // Copies, not references: the world goes on changing its own FrameTime, while each entry keeps
    // what that Update saw.
    std::vector<FrameTime> updates;
    std::function<void(World&)> onUpdate; // after the time is kept

protected:
    void FixedUpdate() override { fixedTimes.push_back(GetWorld().Time().fixedTime); }
    // The time is copied before the hook runs, so changes the hook makes to it do not show in that
    // frame's entry.
    void Update() override {
        updates.push_back(GetWorld().Time());
        if (onUpdate) onUpdate(GetWorld());
    }
};

// A world with one probe, driven by hand.
struct Track {
    Track() {
        static const bool once = [] {
            DefineType<TimeProbe>("FrameTimeTest.TimeProbe").Base<Component>();
            return true;
        }();
        (void)once;
        // The builder stores the probe through `this`, so a Track has to stay where it was
        // constructed.
        world.RegisterScene(
            "track", [this](Scene& s) { probe = &s.CreateGameObject("Probe").AddComponent<TimeProbe>(); });
        // Loads at once, outside a frame, so the probe is set by the time the constructor returns.
        world.LoadScene("track");
    }

    // Fixed steps run by each frame of the given deltas.
    std::vector<int> StepsPerFrame(const std::vector<double>& deltas) {
        std::vector<int> steps;
        for (double delta : deltas) {
            // Counts by difference. For two frames of 2.5 steps the size goes 0, 2, 5, which gives
            // {2, 3}: the half step carried over completes the third.
            std::size_t before = probe->fixedTimes.size();
            world.Step(delta);
            steps.push_back(static_cast<int>(probe->fixedTimes.size() - before));
        }
        return steps;
    }

    // The store and the clock come before the world, which is given their addresses, so they
    // outlive it.
    MemoryKeyValueStore store;
    ManualClock clock;
    World world{{&store, &clock, {}}};
    TimeProbe* probe = nullptr;
};

TEST(FrameTimeTest, FixedStepsFollowScaledTimeWithCarryOverAndACatchUpLimit) {
    // Deltas are written as multiples of this, so the expected counts can be worked out by hand.
    const double s = 1.0 / 60.0; // the default step, and the frame of a 60 Hz display
    struct Case {
        const char* name;
        double step;  // 0: the default
        int maxSteps; // 0: the default
        double timeScale;
        std::vector<double> deltas;
        std::vector<int> steps;
    };
    // For example, frames of 0.75, 0.75 and 0.5 steps reach 0.75 (no step), 1.5 (one, 0.5 carried)
    // and 1.0 (one). The 10 s frame is worth 600 steps, of which 4 run. The rest is dropped, so
    // the next half step runs none and the one after it completes a step.
    const std::vector<Case> cases = {
        {"a frame of two and a half steps runs two and carries half a step",
         0,
         0,
         1.0,
         {2.5 * s, 2.5 * s},
         {2, 3}},
        {"short frames add up to a step", 0, 0, 1.0, {0.75 * s, 0.75 * s, 0.5 * s}, {0, 1, 1}},
        {"sixty-hertz frames run one step each, none lost to rounding", 0, 0, 1.0, std::vector<double>(60, s),
         std::vector<int>(60, 1)},
        {"a step longer than the frame leaves frames without one",
         0.02,
         0,
         1.0,
         std::vector<double>(6, s),
         {0, 1, 1, 1, 1, 1}},
        {"a huge frame runs the limit and drops the backlog", 0, 0, 1.0, {10.0, 0.5 * s, 0.5 * s}, {4, 0, 1}},
        {"the limit is a setting", 0, 2, 1.0, {1.0, 0.5 * s}, {2, 0}},
        {"half time scale halves the steps", 0, 0, 0.5, {4 * s, 4 * s}, {2, 2}},
        {"time scale 0 stops them", 0, 0, 0.0, {3 * s, 3 * s, 1.0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so no carried time or changed setting passes from one to the
        // next.
        Track track;
        FrameTime& time = track.world.Time();
        // The defaults are checked before the case changes them, since the zeros in the table
        // stand for these values.
        EXPECT_DOUBLE_EQ(time.fixedDeltaTime, s);
        EXPECT_EQ(time.maxFixedStepsPerFrame, 4);
        if (c.step > 0) time.fixedDeltaTime = c.step;
        if (c.maxSteps > 0) time.maxFixedStepsPerFrame = c.maxSteps;
        // The scale is requested, not written into `time.timeScale`, because a frame takes its
        // scale from the requests.
        track.world.TimeScales().Request("test", c.timeScale);

        EXPECT_THAT(track.StepsPerFrame(c.deltas), ::testing::ElementsAreArray(c.steps));

        // Each step moves fixed time on by exactly one step, whatever the frames were.
        for (std::size_t i = 0; i < track.probe->fixedTimes.size(); ++i)
            EXPECT_NEAR(track.probe->fixedTimes[i], time.fixedDeltaTime * static_cast<double>(i + 1), 1e-9)
                << "step " << i;
    }
}

// When the limit drops backlog, game time has to lose the same amount as fixed time, or the two
// drift apart. Each frame checks that the gap between them stays under one step.
TEST(FrameTimeTest, DroppedBacklogLeavesGameTimeWithFixedTime) {
    const double s = 1.0 / 60.0;
    struct Case {
        const char* name;
        double timeScale;
        std::vector<double> deltas;
    };
    // At scale 8 a frame of one step asks for eight and gets four, so backlog is dropped again and
    // again. At scale 0.5 a 0.1 s frame asks for three, which is within the limit.
    const std::vector<Case> cases = {
        {"one frame of a quarter second", 1.0, {0.25}},
        {"a stall between ordinary frames", 1.0, {s, 2.5 * s, 10.0, 0.3 * s, s}},
        {"a time scale the limit cannot keep up with", 8.0, {s, s, 1.5 * s}},
        {"a slow motion that can", 0.5, {0.1, 0.1, s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Track track;
        track.world.TimeScales().Request("test", c.timeScale);
        double unscaled = 0.0;
        for (std::size_t i = 0; i < c.deltas.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            // Read before the frame, so that the advance can be compared with the delta that
            // Update was shown.
            const double timeBefore = track.world.Time().time;
            track.world.Step(c.deltas[i]);
            unscaled += c.deltas[i];
            const FrameTime& seen = track.probe->updates.back();
            // Game time is the fixed steps run plus less than one step carried over.
            EXPECT_GE(seen.time - seen.fixedTime, -1e-9);
            // The lower bound leaves room for rounding, but the upper one is strict: a full step
            // of carry-over would mean a step that should have run.
            EXPECT_LT(seen.time - seen.fixedTime, s);
            EXPECT_NEAR(seen.time - timeBefore, seen.deltaTime, 1e-12)
                << "Update sees the frame's final delta";
            // Dropped backlog shortens the delta, so it may be below the scaled frame but not
            // above it.
            EXPECT_LE(seen.deltaTime, c.deltas[i] * c.timeScale + 1e-12);
            EXPECT_NEAR(seen.unscaledDeltaTime, c.deltas[i], 1e-12) << "real time loses nothing";
            EXPECT_NEAR(seen.unscaledTime, unscaled, 1e-12);
        }
    }

    // The figure that timed routines used to drift by: after one 0.25 s frame, game time and fixed
    // time both stand at the four steps run.
    Track track;
    // 0.25 s is worth 15 steps. Four run and the rest is dropped, so the times below stand at 4/60
    // s rather than at 0.25 s.
    track.world.Step(0.25);
    EXPECT_NEAR(track.world.Time().time, 4 * s, 1e-12);
    EXPECT_NEAR(track.world.Time().fixedTime, 4 * s, 1e-12);
    EXPECT_NEAR(track.world.Time().deltaTime, 4 * s, 1e-12);
}

TEST(FrameTimeTest, TheFirstDroppedBacklogIsWarnedOfOnce) {
    // Capturing starts before the world is made, so a warning during set-up would be caught as
    // well.
    test::LogCapture log;
    Track track;
    // An ordinary frame of one step drops nothing, so the log has to be empty still.
    track.world.Step(1.0 / 60.0);
    EXPECT_THAT(log.Lines(), IsEmpty());
    // Each half second is worth 30 steps against a limit of 4, so all three frames drop backlog,
    // yet a single line is expected.
    for (int i = 0; i < 3; ++i)
        track.world.Step(0.5);
    EXPECT_THAT(log.Lines(), ElementsAre(AllOf(StartsWith("warning: "), HasSubstr("dropped"))));
}

TEST(FrameTimeTest, TimeScaleZeroFreezesGameTimeWhileUnscaledTimeRuns) {
    Track track;
    // Two frames run frozen and a third after the request is removed, all of the same length, so
    // that only the scale explains the differences.
    track.world.TimeScales().Request("test", 0.0);
    track.world.Step(0.05);
    track.world.Step(0.05);
    track.world.TimeScales().Remove("test");
    track.world.Step(0.05);

    struct Seen {
        double deltaTime, time, unscaledDeltaTime, unscaledTime;
        int64_t frameCount;
    };
    // Unscaled time grows by 0.05 in each row, while game time stands still until the last.
    const std::vector<Seen> expected = {
        {0.0, 0.0, 0.05, 0.05, 0},
        {0.0, 0.0, 0.05, 0.10, 1},
        {0.05, 0.05, 0.05, 0.15, 2},
    };
    // Asserted because the loop indexes `updates` by the expected rows.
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
    // Inside Update the count was 0, 1, 2; the third frame is counted once it has ended.
    EXPECT_EQ(track.world.Time().frameCount, 3);
    // At the default step, 0.05 s is exactly three steps.
    EXPECT_EQ(track.probe->fixedTimes.size(), 3u) << "only the unfrozen frame runs fixed steps";
}

// An advert and the pause both stop the game: the pause ending mid-advert leaves it stopped, and a
// request made during a frame counts from the next, so that every callback of a frame sees one delta.
TEST(FrameTimeTest, EachFrameRunsAtTheSmallestScaleRequestedBeforeItStarts) {
    Track track;
    World& world = track.world;
    struct Frame {
        const char* name;
        // `before` runs between frames and `during` from the probe's Update, so the same kind of
        // request can be made on either side of the frame's start.
        std::function<void(World&)> before, during;
        double scale;
    };
    // The rows share one world, so requests carry over from row to row and the order matters. When
    // "advert" goes, "pause" from the row before still holds the scale at 0, and removing "pause"
    // during that frame shows only in the next. In the last row the 0.5 request wins over the 0
    // written directly.
    const std::vector<Frame> frames = {
        {"nobody asks", nullptr, nullptr, 1.0},
        {"an advert freezes the game; the player pauses during it",
         [](World& w) { w.TimeScales().Request("advert", 0.0); },
         [](World& w) { w.TimeScales().Request("pause", 0.0); }, 0.0},
        {"the advert ends, the pause holds; the player resumes during the frame",
         [](World& w) { w.TimeScales().Remove("advert"); }, [](World& w) { w.TimeScales().Remove("pause"); },
         0.0},
        {"nobody asks any more", nullptr, nullptr, 1.0},
        {"slow motion", [](World& w) { w.TimeScales().Request("slow motion", 0.5); }, nullptr, 0.5},
        {"a scale written straight into the frame's time is not a request",
         [](World& w) { w.Time().timeScale = 0.0; }, nullptr, 0.5},
    };
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.name);
        if (frame.before) frame.before(world);
        // Assigned for every row: a null one clears the hook of the row before.
        track.probe->onUpdate = frame.during;
        world.Step(0.05);
        const FrameTime& seen = track.probe->updates.back();
        EXPECT_EQ(seen.timeScale, frame.scale);
        EXPECT_NEAR(seen.deltaTime, 0.05 * frame.scale, 1e-12);
        // Compares the delta kept before the hook ran with the world's after the frame, which
        // would differ if a request had taken effect midway.
        EXPECT_NEAR(world.Time().deltaTime, seen.deltaTime, 1e-12) << "the whole frame had one delta";
    }
}

TEST(FrameTimeTest, TickTakesTheClockDeltaClampedToTheMaximumAndSkipsTimeSpentPaused) {
    Track track;
    struct Case {
        const char* name;
        double paused; // seconds the application spends in the background first
        double advance;
        double delta;
    };
    // One world runs all the rows, so the first must stay first: it alone has no earlier tick to
    // measure from. The row after the 5 s stall shows that the part cut off by the maximum of a
    // third of a second is not made up later.
    const std::vector<Case> cases = {
        {"the first tick has no previous one", 0.0, 0.0, 0.0},
        {"an ordinary frame", 0.0, 0.05, 0.05},
        {"a stall counts as the maximum", 0.0, 5.0, 1.0 / 3.0},
        {"the clamp does not carry over", 0.0, 0.01, 0.01},
        {"time away does not count", 5.0, 0.01, 0.01},
        {"nor does a short time away", 0.1, 0.02, 0.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock moves on between the two calls, as it does while the application is away. The
        // pause of 0.1 s is below the maximum, so if it were counted the clamp would not hide it:
        // the delta would read 0.12 instead of 0.02.
        if (c.paused > 0.0) {
            track.world.SetPaused(true);
            track.clock.Advance(c.paused);
            track.world.SetPaused(false);
        }
        track.clock.Advance(c.advance);
        track.world.Tick();
        // Read from Update's copy, so it is the delta that components get to see.
        EXPECT_NEAR(track.probe->updates.back().unscaledDeltaTime, c.delta, 1e-12);
    }
}

TEST(FrameTimeTest, TickWithoutAClockIsRefused) {
    MemoryKeyValueStore store;
    World world{{&store, nullptr, {}}};
    EXPECT_THROW(world.Tick(), InvalidOperationError);
    // The refusal comes before any frame is run, so the count is untouched.
    EXPECT_EQ(world.Time().frameCount, 0);
}

} // namespace
} // namespace rl
