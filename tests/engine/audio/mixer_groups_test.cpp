// Group volumes in decibels: 0 dB is full, about -6 dB half, the muted level silence; values outside
// are clamped, and Master scales every group.

#include "engine/audio/mixer_groups.h"
#include "engine/core/errors.h"

#include <gtest/gtest.h>

#include <limits>

namespace rl::test {
namespace {

// These cases check the volume arithmetic alone, with no world or device. Levels go in as
// decibels, are clamped between the muted level and 0, and come out as linear gains, with Master's
// gain multiplied into the other groups. The muted level is a cut-off to exact silence, not a
// point on the curve.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(MixerGroupsTest, DecibelsMapToGains) {
    struct Case {
        float decibels;
        float gain;
    };
    // The gain is 10^(dB / 20): -20 dB gives 0.1 and -79 dB still gives 0.000112. At -80, the
    // muted level passed below, the curve would give 0.0001 but the result must be 0.
    const Case cases[] = {
        {0.0f, 1.0f},        {-6.0f, 0.501f}, {-20.0f, 0.1f},  {-40.0f, 0.01f},
        {-79.0f, 0.000112f}, {-80.0f, 0.0f},  {-200.0f, 0.0f}, {6.0f, 1.0f}, // louder than full: clamped
        {kNaN, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decibels);
        // One percent covers the rounding in the table. For an expected 0 only 1e-7 is left, so
        // 0.0001 would fail.
        EXPECT_NEAR(DecibelsToGain(c.decibels, -80.0f), c.gain, c.gain * 0.01f + 1e-7f);
    }
}

TEST(MixerGroupsTest, AGroupsVolumeIsClampedAndMasterScalesEveryGroup) {
    MixerGroups groups;
    groups.SetVolumeDb(AudioGroup::Music, 12.0f);
    EXPECT_EQ(groups.VolumeDb(AudioGroup::Music), 0.0f);
    groups.SetVolumeDb(AudioGroup::Music, -300.0f);
    EXPECT_EQ(groups.VolumeDb(AudioGroup::Music), kDefaultMutedLevelDb);
    groups.SetVolumeDb(AudioGroup::Music, kNaN);
    EXPECT_EQ(groups.VolumeDb(AudioGroup::Music), kDefaultMutedLevelDb);
    EXPECT_EQ(groups.GainOf(AudioGroup::Music), 0.0f);

    groups.SetVolumeDb(AudioGroup::Effects, -6.0f);
    groups.SetVolumeDb(AudioGroup::Master, -6.0f);
    // Two times -6 dB is -12 dB, or 0.501 * 0.501 = 0.251. Master itself stays at 0.501, as it is
    // not scaled twice.
    EXPECT_NEAR(groups.GainOf(AudioGroup::Effects), 0.251f, 0.002f);
    EXPECT_NEAR(groups.GainOf(AudioGroup::Master), 0.501f, 0.002f);
    groups.SetVolumeDb(AudioGroup::Master, -80.0f);
    EXPECT_EQ(groups.GainOf(AudioGroup::Effects), 0.0f);
}

TEST(MixerGroupsTest, AMutedGroupStaysMutedWhenTheMutedLevelMoves) {
    MixerGroups groups;
    groups.SetVolumeDb(AudioGroup::Music, kDefaultMutedLevelDb);
    groups.SetVolumeDb(AudioGroup::Effects, -70.0f);
    // Music sat exactly at the old level and moves down with it; had it stayed at -80 it would now
    // be faintly audible.
    groups.SetMutedLevelDb(-100.0f);
    EXPECT_EQ(groups.VolumeDb(AudioGroup::Music), -100.0f);
    EXPECT_EQ(groups.GainOf(AudioGroup::Music), 0.0f);
    EXPECT_EQ(groups.VolumeDb(AudioGroup::Effects), -70.0f);
    groups.SetMutedLevelDb(-60.0f); // above a group: that group is muted now
    EXPECT_EQ(groups.VolumeDb(AudioGroup::Effects), -60.0f);
    EXPECT_EQ(groups.GainOf(AudioGroup::Effects), 0.0f);
    EXPECT_EQ(groups.VolumeDb(AudioGroup::Master), 0.0f);

    // A level out of range is refused, not clamped, and the last accepted one stays.
    for (float level : {-121.0f, -19.0f, 0.0f, kNaN}) {
        SCOPED_TRACE(level);
        EXPECT_THROW(groups.SetMutedLevelDb(level), ArgumentError);
        EXPECT_EQ(groups.MutedLevelDb(), -60.0f);
    }
}

TEST(MixerGroupsTest, AValueThatIsNoGroupIsRefused) {
    MixerGroups groups;
    const AudioGroup both = AudioGroup(3); // "Music|Effects" in designer data
    EXPECT_THROW(groups.SetVolumeDb(both, -6.0f), ArgumentError);
    EXPECT_THROW(groups.VolumeDb(both), ArgumentError);
    EXPECT_THROW(groups.GainOf(both), ArgumentError);
    EXPECT_EQ(groups.GainOf(AudioGroup::Effects), 1.0f);
}

} // namespace
} // namespace rl::test
