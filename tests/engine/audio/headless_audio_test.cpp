// The headless audio keeps what it is asked to play: sounds without a length that do not loop end
// with their frame, ones with samples when they would have played out, looping ones play until
// stopped, volumes stay in range, and a handle to a sound that has ended is harmless.

#include "engine/audio/headless_audio.h"
#include "engine/core/errors.h"
#include "tests/engine/audio/audio_fixtures.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace rl::test {
namespace {

// Sounds are started and changed through IAudio, as a game would do it, while `counts` views the
// same system as HeadlessAudio to inspect the voices it keeps. Time moves when a case steps the
// world, so the end of a sound is checked right after a step, with no waiting on a device. SetUp
// fails the test early if either view is missing, since the cases dereference both.
class HeadlessAudioTest : public WorldTest {
protected:
    void SetUp() override {
        ASSERT_NE(world.FindSystem<IAudio>(), nullptr) << "a headless world has audio";
        counts = world.FindSystem<HeadlessAudio>();
        ASSERT_NE(counts, nullptr);
    }

    IAudio& Audio() { return *world.FindSystem<IAudio>(); }

    HeadlessAudio* counts = nullptr;
};

TEST_F(HeadlessAudioTest, ASoundThatDoesNotLoopEndsWithItsFrameALoopWhenStopped) {
    const SoundHandle horn = Audio().Play("sounds/horn.ogg", 1.0f, false);
    const SoundHandle engine = Audio().Play("sounds/engine.ogg", 0.5f, true);
    ASSERT_NE(counts->Find(horn), nullptr);
    EXPECT_EQ(counts->Find(horn)->clip, "sounds/horn.ogg");
    EXPECT_EQ(counts->PlayingCount(), 2u);
    EXPECT_EQ(counts->LoopingCount(), 1u);

    // Named by path alone, the horn has no samples to give it a length, so one frame ends it
    // whatever the frame's duration.
    world.Step(1.0 / 60.0);
    EXPECT_EQ(counts->Find(horn), nullptr);
    ASSERT_NE(counts->Find(engine), nullptr);
    Audio().Stop(horn); // ended by itself: harmless
    Audio().SetVolume(horn, 0.1f);
    // Still 0.5, so the volume set through the ended horn's handle did not land on the remaining
    // voice.
    EXPECT_EQ(counts->Find(engine)->volume, 0.5f);

    Audio().Stop(engine);
    EXPECT_EQ(counts->Find(engine), nullptr);
    Audio().Stop(engine);
    Audio().Stop(SoundHandle{});
    EXPECT_EQ(counts->PlayingCount(), 0u);
    EXPECT_EQ(counts->LoopingCount(), 0u);
    // Counts the sounds ever started, so stopping them does not lower it.
    EXPECT_EQ(counts->StartedCount(), 2u);
}

TEST_F(HeadlessAudioTest, VolumesAreClampedToSilentAndFull) {
    struct Case {
        float given;
        float kept;
    };
    const Case cases[] = {{0.25f, 0.25f},
                          {-1.0f, 0.0f},
                          {2.0f, 1.0f},
                          {std::numeric_limits<float>::infinity(), 1.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& volume : cases) {
        SCOPED_TRACE(volume.given);
        const SoundHandle played = Audio().Play("sounds/engine.ogg", volume.given, true);
        // The starting volume of 0.5 is none of the kept values, so the check below passes only if
        // SetVolume took effect.
        const SoundHandle changed = Audio().Play("sounds/engine.ogg", 0.5f, true);
        Audio().SetVolume(changed, volume.given);
        ASSERT_NE(counts->Find(played), nullptr);
        ASSERT_NE(counts->Find(changed), nullptr);
        EXPECT_EQ(counts->Find(played)->volume, volume.kept);
        EXPECT_EQ(counts->Find(changed)->volume, volume.kept);
    }
}

TEST_F(HeadlessAudioTest, ASoundWithoutAClipIsRefused) {
    EXPECT_THROW(Audio().Play("", 1.0f, false), ArgumentError);
    // The refusal comes before the sound is counted as started.
    EXPECT_EQ(counts->StartedCount(), 0u);
}

TEST_F(HeadlessAudioTest, ASoundWithSamplesLastsItsLengthAtItsPitchInItsGroupsTime) {
    world.Time().fixedDeltaTime = 1.0; // whole frames of game time, however long
    struct Case {
        AudioGroup group;
        float pitch;
        double timeScale;
        bool playingAfterQuarterSecond;
        bool playingAfterHalfSecond;
    };
    // A 0.4 s sound lasts 0.4 / pitch seconds of its group's time: 0.4 s at pitch 1, 0.2 s at
    // pitch 2 and 0.8 s at pitch 0.5. The checks fall at 0.25 s and 0.5 s. At time scale 0 an
    // effect gets no nearer its end, while music still ends after 0.4 s.
    const Case cases[] = {{AudioGroup::Effects, 1.0f, 1.0, true, false},
                          {AudioGroup::Effects, 2.0f, 1.0, false, false},
                          {AudioGroup::Effects, 0.5f, 1.0, true, true},
                          {AudioGroup::Effects, 1.0f, 0.0, true, true}, // a frozen game holds effects
                          {AudioGroup::Music, 1.0f, 0.0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.group) << " at pitch " << c.pitch << ", time scale " << c.timeScale);
        world.TimeScales().Request("test", c.timeScale);
        SoundDesc desc{"sounds/horn.wav", c.group};
        desc.pitch = c.pitch;
        const SoundHandle horn = counts->PlaySound(Sine(440.0, 0.4), desc);
        world.Step(0.25);
        EXPECT_EQ(Audio().IsPlaying(horn), c.playingAfterQuarterSecond);
        world.Step(0.25);
        EXPECT_EQ(Audio().IsPlaying(horn), c.playingAfterHalfSecond);
        // Some cases leave the horn playing, and stopping one that has already ended does nothing.
        Audio().Stop(horn);
    }
}

} // namespace
} // namespace rl::test
