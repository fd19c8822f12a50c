/*
 * Checks the life of a single tween: its clock, delay, loops, early end, callbacks and refusal of
 * bad input. Most tests tween the fixture's value from 0 to 10 in one second, so a quarter second
 * is worth 2.5, and callbacks note themselves in calls. Time passes through world.Step alone,
 * which lets a test change things between two frames. Later tests destroy targets, load scenes and
 * kill tweens from within callbacks.
 */
#include "engine/scene/game_object.h"
#include "engine/tween/transform_tweens.h"
#include "tests/engine/tween/tween_fixture.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

namespace rl::test {
namespace {

TEST_F(TweenTest, RunsOnGameTimeOrOnRealTimeWhileTheGameIsFrozen) {
    struct Case {
        const char* name;
        double scale;
        bool realTime;
        float afterHalfASecond;
    };
    // Half a second of real time passes in all cases. At scale 0.5 that is 0.25 s of game time,
    // hence 2.5, while a tween on real time reaches 5 whatever the scale.
    const Case cases[] = {
        {"game time", 1.0, false, 5.0f},         {"game time, halved", 0.5, false, 2.5f},
        {"game time, frozen", 0.0, false, 0.0f}, {"real time, frozen", 0.0, true, 5.0f},
        {"real time, halved", 0.5, true, 5.0f},
    };
    for (const Case& c : cases) {
        world.TimeScales().Request("test", c.scale);
        Tween tween = TweenValue(0.0f, 10.0f, 1.0).SetRealTime(c.realTime);
        Frames(5, 0.1);
        EXPECT_NEAR(value, c.afterHalfASecond, 1e-4f) << c.name;
        // The tween is only half done and writes the value that the next case shares.
        tween.Kill();
    }
}

TEST_F(TweenTest, LoopsRestartGoBackAndBuildOn) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        std::vector<float> everyQuarterSecond; // over a second's loop
        bool aliveAfter;
    };
    // The loops differ at the fourth step, where the first one ends: Restart already shows the
    // next loop's 0, the others 10. From there Yoyo falls and Incremental climbs on to 20. The
    // ninth step lies past the end of two loops, so the finite ones hold still and the endless one
    // is on its way up again.
    const Case cases[] = {
        {"restart", 2, LoopType::Restart, {2.5f, 5, 7.5f, 0, 2.5f, 5, 7.5f, 10, 10}, false},
        {"yoyo", 2, LoopType::Yoyo, {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 0}, false},
        {"incremental", 2, LoopType::Incremental, {2.5f, 5, 7.5f, 10, 12.5f, 15, 17.5f, 20, 20}, false},
        {"endless yoyo", -1, LoopType::Yoyo, {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 2.5f}, true},
    };
    for (const Case& c : cases) {
        int completions = 0;
        Tween tween =
            TweenValue(0.0f, 10.0f, 1.0).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
        for (std::size_t i = 0; i < c.everyQuarterSecond.size(); ++i) {
            world.Step(0.25);
            EXPECT_NEAR(value, c.everyQuarterSecond[i], 1e-4f) << c.name << " at step " << i;
        }
        EXPECT_EQ(tween.IsAlive(), c.aliveAfter) << c.name;
        EXPECT_EQ(completions, c.aliveAfter ? 0 : 1) << c.name;
        // The endless tween is still alive here, and its callback refers to completions, which
        // ends with this pass. For the others, which have ended, the call does nothing.
        tween.Kill();
    }
}

TEST_F(TweenTest, WaitsOutItsDelayThenStartsFromTheValueItFindsThen) {
    Tween tween = TweenValue(0.0f, 10.0f, 1.0).SetDelay(0.5).OnStart(Note("start")).OnUpdate(Note("update"));
    Frames(4, 0.1);
    value = 6.0f; // changed by someone else during the delay
    EXPECT_TRUE(calls.empty());
    Frames(2, 0.1); // 0.6 s: started, 0.1 s in
    // From 6 to 10 in a second, 0.1 s makes 0.4. A start value taken when the tween was made would
    // give 1.0.
    EXPECT_NEAR(value, 6.4f, 1e-4f);
    // The fifth frame uses up the delay and counts as an update with no time gone yet; the sixth
    // is the second update.
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "update", "update"}));
    EXPECT_TRUE(tween.IsAlive());
}

TEST_F(TweenTest, KillsCompletesAndKillsById) {
    int completions = 0;
    Tween killed = TweenValue(0.0f, 10.0f, 1.0).OnComplete([&] { ++completions; });
    world.Step(0.25);
    killed.Kill();
    world.Step(0.25);
    EXPECT_NEAR(value, 2.5f, 1e-4f);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(killed.IsAlive());

    Tween completed =
        TweenValue(0.0f, 10.0f, 1.0).SetLoops(3, LoopType::Incremental).OnComplete([&] { ++completions; });
    world.Step(0.25);
    completed.Kill(true);
    // Three loops that build on each other end at 10, 20 and 30.
    EXPECT_NEAR(value, 30.0f, 1e-4f); // the end of the last loop
    EXPECT_EQ(completions, 1);
    completed.Complete(); // ended already: nothing more
    EXPECT_EQ(completions, 1);

    Tween endless = TweenValue(0.0f, 10.0f, 1.0).SetLoops(-1, LoopType::Yoyo);
    // After 1.5 s the value is 5 and falling. An endless tween has no last loop, so Complete goes
    // to the end of the current one, which for a way back is 0.
    Frames(6, 0.25); // in the second loop, on the way back
    endless.Complete();
    EXPECT_NEAR(value, 0.0f, 1e-4f); // that loop's end
    EXPECT_FALSE(endless.IsAlive());

    float other = 0.0f;
    TweenValue(0.0f, 10.0f, 1.0).SetId("fade");
    TweenFloat(
        world, [&] { return other; }, [&](float v) { other = v; }, 10.0f, 1.0)
        .SetId("fade");
    Tween kept = TweenFloat(
                     world, [] { return 0.0f; }, [](float) {}, 1.0f, 1.0)
                     .SetId("move");
    world.Step(0.25);
    // The count covers the two tweens with this id; true sends both to their ends before they go.
    EXPECT_EQ(Tweens().KillById("fade", true), 2u);
    EXPECT_NEAR(value, 10.0f, 1e-4f);
    EXPECT_NEAR(other, 10.0f, 1e-4f);
    EXPECT_TRUE(kept.IsAlive());
    EXPECT_EQ(Tweens().Count(), 1u);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedIsDroppedWithoutACall) {
    GameObject& crate = Build("Crate", [](GameObject&) {});
    GameObject& owner = Build("Owner", [](GameObject&) {});
    // The three ways to depend on an object: as the target of the tween, through SetLink, and as
    // the target of a tween inside a sequence.
    MoveTo(crate, glm::vec3(10, 0, 0), 1.0).OnUpdate(Note("move")).OnComplete(Note("move done"));
    TweenValue(0.0f, 10.0f, 1.0).SetLink(owner).OnUpdate(Note("value")).OnComplete(Note("value done"));
    GameObject& door = Build("Door", [](GameObject&) {});
    MakeSequence(world).Append(MoveTo(door, glm::vec3(0, 5, 0), 1.0).OnUpdate(Note("door")));
    world.Step(0.25);
    calls.clear();
    world.Destroy(crate);
    world.Destroy(owner);
    world.Destroy(door);
    world.Step(0.25); // they go at the end of this frame
    // The tweens may still have run in the frame that removed their objects, so what they noted
    // there does not count.
    calls.clear();
    Frames(4, 0.25);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Tweens().Count(), 0u); // the door's sequence too: it ran out its time without the door
    // Two frames of a quarter second were run before the owner was gone, and the value stays where
    // they left it.
    EXPECT_NEAR(value, 5.0f, 1e-4f);
}

TEST_F(TweenTest, WhatAScenesAttemptStartedNeverFiresInTheNext) {
    GameObject& kept = Build("Kept", [](GameObject&) {});
    world.DontDestroyOnLoad(kept);
    DelayedCall(world, 1.0, Note("delayed call"));
    MakeSequence(world).AppendInterval(0.5).AppendCallback(Note("sequence"));
    TweenValue(0.0f, 10.0f, 1.0).OnComplete(Note("value"));
    // The link ties this call to an object that outlives the load, so it is carried over where the
    // unlinked ones are dropped.
    DelayedCall(world, 1.0, Note("linked to a kept object")).SetLink(kept);
    world.Step(0.25);
    world.LoadScene("test"); // the level again
    // Two seconds are more than any of these had left, so a survivor would have shown itself in
    // calls.
    Frames(8, 0.25);
    EXPECT_EQ(calls, (std::vector<std::string>{"linked to a kept object"}));
    EXPECT_NEAR(value, 2.5f, 1e-4f);

    // A load asked for during a frame, from a tween's own callback, goes the same way.
    calls.clear();
    // The load is asked for in the frame at 0.25 s, and the other call is due in the very next
    // one, so the clearing must be done before that frame's tweens run.
    DelayedCall(world, 0.25, [&] { world.LoadScene("test"); });
    DelayedCall(world, 0.5, Note("after the reload"));
    Frames(4, 0.25);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Tweens().Count(), 0u);
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweens) {
    Tween victim = TweenValue(0.0f, 10.0f, 1.0).OnUpdate(Note("victim"));
    // Declared before it is assigned, so that the callback can refer to its own handle; by the
    // first step the handle is filled in.
    Tween self;
    self = DelayedCall(world, 0.25, [&] {
        calls.push_back("killer");
        victim.Kill();
        self.Kill(true); // itself, from its own OnComplete
    });
    bool startedOne = false;
    float started = 0.0f;
    TweenFloat(
        world, [] { return 0.0f; }, [](float) {}, 1.0f, 1.0)
        .OnUpdate([&] {
            // OnUpdate comes again with each frame, so the flag keeps it to one new tween.
            if (startedOne) return;
            startedOne = true;
            TweenFloat(
                world, [] { return 0.0f; }, [&](float v) { started = v; }, 4.0f, 1.0)
                .SetEase(EaseType::Linear);
        });
    world.Step(0.25);
    // Tweens run in the order they were made: the victim has had its update before the killer ends
    // it. The killer is noted once, so killing itself with true did not call its OnComplete again.
    EXPECT_EQ(calls, (std::vector<std::string>{"victim", "killer"}));
    EXPECT_EQ(started, 0.0f); // made during the pass: it starts next frame
    calls.clear();
    world.Step(0.25);
    EXPECT_TRUE(calls.empty());
    EXPECT_NEAR(started, 1.0f, 1e-4f);
    EXPECT_FALSE(victim.IsAlive());
}

TEST_F(TweenTest, ACallbackThatThrowsIsLoggedAndTheOthersRunOn) {
    LogCapture log;
    DelayedCall(world, 0.1, [] { throw std::runtime_error("no coin here"); });
    TweenValue(0.0f, 10.0f, 1.0);
    Frames(2, 0.1);
    EXPECT_TRUE(log.Contains("tween DelayedCall: OnComplete threw: no coin here"));
    // The throwing call was made first and ends in the first frame. Reaching 2 takes both frames,
    // so the tween after it lost none.
    EXPECT_NEAR(value, 2.0f, 1e-4f);
}

TEST_F(TweenTest, DesignerErrorsAreLoggedAndRefusedNeverThrown) {
    LogCapture log;
    GameObject& crate = Build("Crate", [](GameObject&) {});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A negative duration, an end that is NaN, an endless duration and an axis without direction:
    // each gives one error and a handle that is not alive.
    EXPECT_FALSE(MoveTo(crate, glm::vec3(1, 0, 0), -1.0).IsAlive());
    EXPECT_FALSE(MoveTo(crate, glm::vec3(nan, 0, 0), 1.0).IsAlive());
    EXPECT_FALSE(ScaleTo(crate, glm::vec3(1), std::numeric_limits<double>::infinity()).IsAlive());
    EXPECT_FALSE(Spin(crate, glm::vec3(0), 1.0f).IsAlive());
    EXPECT_EQ(log.LinesAt("error").size(), 4u);
    EXPECT_TRUE(log.Contains("[Crate] tween MoveTo: duration -1 is not a number of seconds of 0 or more"));

    // Settings out of range are logged and replaced; a getter's NaN drops the tween as it starts.
    TweenValue(0.0f, 10.0f, 1.0).SetDelay(-2.0).SetLoops(0);
    // Reaching 5 after half a second shows that the delay of -2 came to none and that 0 loops
    // still left a tween to run.
    world.Step(0.5);
    EXPECT_NEAR(value, 5.0f, 1e-4f);
    TweenFloat(
        world, [nan] { return nan; }, [&](float v) { value = v; }, 1.0f, 1.0);
    world.Step(0.25);
    EXPECT_TRUE(log.Contains("tween TweenFloat: the start value is not a finite number"));
    // The tween of value, 0.75 s into its second, is the one left; the one with the NaN start has
    // been dropped.
    EXPECT_EQ(Tweens().Count(), 1u);
}

} // namespace
} // namespace rl::test
