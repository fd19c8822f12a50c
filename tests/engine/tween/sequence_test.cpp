/*
 * Checks how a sequence lays tweens, waits and callbacks on one time line and how it loops,
 * freezes, ends early and refuses late additions. The tweens write into the slots of values, the
 * callbacks add their names to the fixture's calls, and time moves on when a test steps the world.
 * Sequences are filled before the first step, because starting one closes its list.
 */
#include "engine/tween/sequence.h"
#include "tests/engine/tween/tween_fixture.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

namespace rl::test {
namespace {

class SequenceTest : public TweenTest {
protected:
    // A linear tween of one of `values` from 0 to `to`.
    Tween Of(std::size_t which, float to, double duration) {
        // The getter returns 0 whatever the slot holds, so the expected numbers do not depend on
        // what an earlier case left there.
        return TweenFloat(
                   world, [] { return 0.0f; }, [this, which](float v) { values[which] = v; }, to, duration)
            .SetEase(EaseType::Linear);
    }

    std::vector<float> values = std::vector<float>(3, 0.0f);
};

// Join shares the start of the item appended before it, and an insert names its own time without
// moving the end, so the whole lasts 1 + 0.5 + 1 = 2.5 s.
TEST_F(SequenceTest, PlacesItsItemsByAppendJoinInsertAndWaits) {
    // 0..1: a; 0..1: b (joined); 1..1.5: a wait; 1.5: a callback; 1.5..2.5: c; 0.5: an inserted callback.
    MakeSequence(world)
        .Append(Of(0, 10, 1.0))
        .Join(Of(1, 20, 1.0))
        .AppendInterval(0.5)
        .AppendCallback(Note("after the wait"))
        .Append(Of(2, 30, 1.0))
        .InsertCallback(0.5, Note("half a second in"))
        .OnComplete(Note("done"));
    struct Expected {
        double at;
        std::vector<float> values;
        std::vector<std::string> calls;
    };
    // The calls add up from row to row, as nothing clears them in between. The row at 3.0, past
    // the end, would show a callback that fired twice.
    const Expected steps[] = {
        {0.5, {5, 10, 0}, {"half a second in"}},
        {1.0, {10, 20, 0}, {"half a second in"}},
        {1.5, {10, 20, 0}, {"half a second in", "after the wait"}},
        {2.0, {10, 20, 15}, {"half a second in", "after the wait"}},
        {2.5, {10, 20, 30}, {"half a second in", "after the wait", "done"}},
        {3.0, {10, 20, 30}, {"half a second in", "after the wait", "done"}},
    };
    for (const Expected& step : steps) {
        world.Step(0.5);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(values[i], step.values[i], 1e-4f) << "at " << step.at << ", value " << i;
        EXPECT_EQ(calls, step.calls) << "at " << step.at;
    }
    EXPECT_EQ(Tweens().Count(), 0u);
}

TEST_F(SequenceTest, LoopsNestedSequencesBothWays) {
    struct Case {
        const char* name;
        LoopType type;
        std::vector<float> first; // every half second over two loops of the outer sequence
        int callbacks;            // how often the inner callback (at the inner sequence's end) ran
    };
    // An outer loop is 1 s of tween and 0.5 s of wait. Restart is back at 0 after 1.5 s; Yoyo runs
    // the wait backwards first, so it still stands at 10 after 2 s and then falls. The inner
    // callback is passed once in either loop, on the way back too.
    const Case cases[] = {
        {"restart", LoopType::Restart, {5, 10, 0, 5, 10, 10}, 2},
        {"yoyo", LoopType::Yoyo, {5, 10, 10, 10, 5, 0}, 2},
    };
    for (const Case& c : cases) {
        calls.clear();
        // The inner sequence: value 0 over a second, then a callback; the outer one adds a half-second wait.
        Sequence inner = MakeSequence(world);
        inner.Append(Of(0, 10, 1.0)).AppendCallback(Note("inner end"));
        MakeSequence(world).Append(inner).AppendInterval(0.5).SetLoops(2, c.type);
        for (std::size_t i = 0; i < c.first.size(); ++i) {
            world.Step(0.5);
            EXPECT_NEAR(values[0], c.first[i], 1e-4f) << c.name << " at step " << i;
        }
        EXPECT_EQ(static_cast<int>(calls.size()), c.callbacks) << c.name;
        EXPECT_EQ(Tweens().Count(), 0u) << c.name;
    }
}

TEST_F(SequenceTest, RunsOnRealTimeWhileTheGameIsFrozen) {
    world.TimeScales().Request("test", 0.0);
    // Real time is set on the sequence alone and carries its tween along: 1 s passes, 0.5 s of it
    // is the wait, so the tween is half way. The second sequence stays on the frozen game time.
    MakeSequence(world).AppendInterval(0.5).Append(Of(0, 10, 1.0)).SetRealTime();
    MakeSequence(world).AppendInterval(0.5).Append(Of(1, 10, 1.0));
    Frames(4, 0.25);
    EXPECT_NEAR(values[0], 5.0f, 1e-4f);
    EXPECT_EQ(values[1], 0.0f);
}

TEST_F(SequenceTest, KilledOrCompletedItTakesItsTweensAlong) {
    Sequence killed = MakeSequence(world);
    killed.Append(Of(0, 10, 1.0)).Append(Of(1, 10, 1.0)).AppendCallback(Note("killed's end"));
    Sequence completed = MakeSequence(world);
    completed.Append(Of(2, 10, 1.0)).AppendCallback(Note("completed's end")).OnComplete(Note("completed"));
    world.Step(0.5);
    killed.Kill();
    completed.Complete();
    // Kill leaves slot 0 half way and slot 1 untouched, with no callback. Complete carries slot 2
    // to its end and runs the callback inside the sequence before its own OnComplete.
    EXPECT_EQ(values, (std::vector<float>{5, 0, 10}));
    EXPECT_EQ(calls, (std::vector<std::string>{"completed's end", "completed"}));
    EXPECT_EQ(Tweens().Count(), 0u);
    // Two more seconds would show a tween that had outlived its sequence.
    Frames(4, 0.5);
    EXPECT_EQ(values, (std::vector<float>{5, 0, 10}));
}

TEST_F(SequenceTest, WhatItHoldsIsSettledAsItStarts) {
    LogCapture log;
    Sequence sequence = MakeSequence(world);
    sequence.Append(Of(0, 10, 1.0)).Append(Of(1, 10, 1.0).SetLoops(-1));
    world.Step(0.5);
    Tween late = Of(2, 10, 1.0);
    sequence.Append(late);
    // One error is for the endless tween, which would give the sequence no end, the other for the
    // append after the start.
    EXPECT_EQ(log.LinesAt("error").size(), 2u);
    Frames(3, 0.5); // the sequence ends at 1 s, with its one tween; the late one runs by itself
    EXPECT_FALSE(sequence.IsAlive());
    EXPECT_NEAR(values[0], 10.0f, 1e-4f);
    EXPECT_NEAR(values[2], 10.0f, 1e-4f);
}

} // namespace
} // namespace rl::test
