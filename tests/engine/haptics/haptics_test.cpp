// The nine pulse patterns and their player: impacts as hard as they say, notifications as rhythms,
// each pulse handed out once as its time comes; without a gamepad SDL's haptics do nothing.

#include "engine/haptics/haptic_patterns.h"
#include "engine/haptics/headless_haptics.h"
#include "engine/haptics/sdl_haptics.h"
#include "tests/support/log_capture.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rl::test {
namespace {

// Checks the pulse tables behind PulsesOf, then plays them through HapticPlayer at chosen times
// and through whole worlds. Strongest and Length reduce a pattern to its peak motor level and its
// end, so patterns are compared with each other and not with fixed numbers. The player has no
// clock of its own: Play is given the start time, and Due is given the current time and hands over
// the pulses reached since the last call.
float Strongest(HapticPattern pattern) {
    float strongest = 0.0f;
    for (const HapticPulse& pulse : PulsesOf(pattern))
        strongest = std::max({strongest, pulse.low, pulse.high});
    return strongest;
}

// Measured from the pattern's start to the end of its last pulse. This needs at least one pulse,
// and pulses in order without overlap, which the next test checks.
double Length(HapticPattern pattern) {
    const HapticPulse& last = PulsesOf(pattern).back();
    return last.start + last.seconds;
}

TEST(HapticPatternsTest, EachPatternIsPulsesInOrderWithinTheMotorsRange) {
    // Count comes after the last pattern, so a pattern added before it is covered without a change
    // here.
    for (int index = 0; index < int(HapticPattern::Count); ++index) {
        SCOPED_TRACE(index);
        const std::span<const HapticPulse> pulses = PulsesOf(HapticPattern(index));
        // Stops here on failure, since front() of an empty span is undefined.
        ASSERT_FALSE(pulses.empty());
        EXPECT_EQ(pulses.front().start, 0.0) << "feedback starts at once";
        for (std::size_t i = 0; i < pulses.size(); ++i) {
            EXPECT_GT(pulses[i].seconds, 0.0);
            EXPECT_LE(pulses[i].seconds, 0.2) << "a pulse, not a shake";
            for (float motor : {pulses[i].low, pulses[i].high}) {
                EXPECT_GE(motor, 0.0f);
                EXPECT_LE(motor, 1.0f);
            }
            if (i > 0) {
                // Gaps between pulses are allowed, and so is starting just as the previous one
                // ends, but not overlap.
                EXPECT_GE(pulses[i].start, pulses[i - 1].start + pulses[i - 1].seconds) << "pulse " << i;
            }
        }
    }
}

TEST(HapticPatternsTest, PatternsFeelAsTheirNamesSay) {
    using enum HapticPattern;
    EXPECT_LT(Strongest(LightImpact), Strongest(MediumImpact));
    EXPECT_LT(Strongest(MediumImpact), Strongest(HeavyImpact));
    const HapticPulse rigid = PulsesOf(RigidImpact).front();
    const HapticPulse soft = PulsesOf(SoftImpact).front();
    EXPECT_GT(rigid.high, rigid.low) << "rigid: a sharp buzz";
    EXPECT_GT(soft.low, soft.high) << "soft: a dull shake";
    EXPECT_LT(rigid.seconds, soft.seconds);
    // Written out by hand, so a new pattern has to be added here to be compared with Selection.
    for (HapticPattern other :
         {Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, RigidImpact, SoftImpact}) {
        SCOPED_TRACE(int(other));
        EXPECT_LE(Length(Selection), Length(other)) << "a selection is the shortest tick";
        EXPECT_LE(Strongest(Selection), Strongest(other));
    }
    EXPECT_EQ(PulsesOf(Success).size(), 2u);
    EXPECT_GT(PulsesOf(Success)[1].high, PulsesOf(Success)[0].high) << "success rises";
    EXPECT_GT(PulsesOf(Failure).size(), PulsesOf(Warning).size());
}

TEST(HapticPlayerTest, PulsesAreHandedOutOnceEachAsTheirTimeComes) {
    HapticPlayer player;
    EXPECT_TRUE(player.Due(5.0).empty());
    player.Play(HapticPattern::Failure, 10.0);
    // Failure has three pulses: the first is due at its start time, none at 0.05 seconds, and the
    // other two by 0.3.
    EXPECT_EQ(player.Due(10.0).size(), 1u);
    EXPECT_TRUE(player.Due(10.05).empty());
    EXPECT_EQ(player.Due(10.3).size(), 2u) << "a late frame gets both pulses now due";
    EXPECT_TRUE(player.Due(20.0).empty());

    player.Play(HapticPattern::Warning, 30.0);
    ASSERT_EQ(player.Due(30.0).size(), 1u);
    player.Play(HapticPattern::LightImpact, 30.1); // replaces the warning's second pulse
    // Had the warning's second pulse stayed queued, it would be due by now too and there would be
    // two.
    const std::vector<HapticPulse> due = player.Due(31.0);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due.front().low, PulsesOf(HapticPattern::LightImpact).front().low);
}

TEST(HapticsTest, HeadlessWorldsKeepWhatWasAskedAndSdlWithoutAGamepadDoesNothing) {
    {
        MemoryKeyValueStore store;
        World world({&store, nullptr, {}});
        RegisterHeadlessSystems(world);
        world.FindSystem<IHaptics>()->Play(HapticPattern::Success);
        // Played through the interface and read back from the concrete class: both lookups must
        // reach the same system.
        EXPECT_EQ(world.FindSystem<HeadlessHaptics>()->Played(), std::vector{HapticPattern::Success});
    }
    MemoryKeyValueStore store;
    World world({&store, nullptr, {}});
    world.Time().fixedDeltaTime = 1.0; // long frames without the catch-up limit's warning
    SdlHaptics& haptics = world.AddSystem(std::make_unique<SdlHaptics>());
    if (haptics.HasGamepad()) GTEST_SKIP() << "a gamepad is plugged in: it would rumble";
    // Starts after the world is set up, so only lines logged while playing and stepping count.
    const LogCapture log;
    for (int index = 0; index < int(HapticPattern::Count); ++index) {
        haptics.Play(HapticPattern(index));
        world.Step(0.1);
    }
    world.Step(1.5); // a look for a gamepad
    EXPECT_FALSE(haptics.HasGamepad());
    EXPECT_TRUE(log.Lines().empty());
}

} // namespace
} // namespace rl::test
