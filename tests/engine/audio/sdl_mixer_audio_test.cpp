// The SDL mixer, on the dummy driver: what is heard follows the groups a sound is routed through,
// effects pause while the game is frozen and music plays on, pitch speeds a clip up, the ends the
// audio thread reports reach the game only when the main thread drains them, and clips played by
// path load on the loader thread.

#include "engine/audio/headless_audio.h"
#include "engine/core/errors.h"
#include "tests/engine/audio/audio_fixtures.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_content.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace rl::test {
namespace {

// Drives an SdlMixerAudio that mixes on its own thread while the test runs on the main one. What
// the audio thread has done shows in OutputPeak, RenderedFrames and PendingEvents, which the tests
// poll with WaitFor because it comes at no fixed moment. What the game knows shows in Find,
// IsPlaying and PlayingCount, where a sound that ended by itself stays until a Tick drains its
// end. Looping sounds do not end by themselves, so a test can measure them for as long as it
// needs. The tests of clips played by path build their own world over a temporary content folder.
SoundDesc Looping(const char* clip, AudioGroup group) {
    SoundDesc desc;
    desc.clip = clip;
    desc.group = group;
    desc.loop = true;
    return desc;
}

class SdlMixerAudioTest : public MixerWorldTest {
protected:
    // A change is heard only in a buffer mixed after it, so the peak is polled. The tolerance of
    // 0.03 still tells 0.125 from 0.25 and from silence.
    bool PeakNear(float expected) {
        return WaitFor([&] { return std::abs(audio->OutputPeak() - expected) < 0.03f; });
    }
};

TEST_F(SdlMixerAudioTest, WhatIsHeardFollowsTheGroupASoundIsRoutedTo) {
    // A sine at half of full scale: the output's peak is 0.5 at 0 dB.
    const SoundHandle tone = audio->PlaySound(Sine(440.0, 0.5), Looping("tone", AudioGroup::Effects));
    // Muting Music first shows that the tone, still in Effects, does not pass through it.
    audio->SetGroupOn(AudioGroup::Music, false);
    EXPECT_TRUE(PeakNear(0.5f));

    audio->SetGroup(tone, AudioGroup::Music);
    EXPECT_TRUE(PeakNear(0.0f)) << "routed to the muted group";
    // Setting a level makes the muted group heard again. -6 dB is a factor of about 0.501, so the
    // peak of 0.5 becomes 0.25.
    audio->SetGroupVolumeDb(AudioGroup::Music, -6.0f);
    EXPECT_TRUE(PeakNear(0.25f));
    audio->SetGroupVolumeDb(AudioGroup::Master, -6.0f);
    EXPECT_TRUE(PeakNear(0.125f)) << "Master scales the group";

    // Effects itself is still at 0 dB, so only Master's -6 dB is left: 0.25.
    audio->SetGroup(tone, AudioGroup::Effects);
    EXPECT_TRUE(PeakNear(0.25f));
    // A sound's own volume is a plain factor, not decibels: 0.25 * 0.5 = 0.125.
    audio->SetVolume(tone, 0.5f);
    EXPECT_TRUE(PeakNear(0.125f));
}

TEST_F(SdlMixerAudioTest, EffectsPauseWhileTheGameIsFrozenAndMusicPlaysOn) {
    Music& track = MakeMusic(world, "music/loop.wav", 220.0, 0.5);
    const SoundHandle effect = audio->PlaySound(Sine(440.0, 0.5), Looping("engine", AudioGroup::Effects));
    const SoundHandle music =
        audio->PlayMusic(track.OpenStream(), Looping("music/loop.wav", AudioGroup::Music));
    // Both must have been mixed before the freeze; an effect that had not started yet would also
    // show a frame count that stands still.
    ASSERT_TRUE(
        WaitFor([&] { return audio->RenderedFrames(effect) > 0 && audio->RenderedFrames(music) > 0; }));

    world.TimeScales().Request("test", 0.0);
    Tick(1.0 / 60.0);
    EXPECT_TRUE(audio->Frozen());
    EXPECT_FALSE(audio->Find(effect)->running);
    EXPECT_TRUE(audio->Find(music)->running);
    // A sound started while frozen waits for the game too.
    const SoundHandle horn = audio->PlaySound(Sine(880.0, 0.5), Looping("horn", AudioGroup::Effects));
    EXPECT_FALSE(audio->Find(horn)->running);

    LetTheDeviceMix(); // the pause fades out over one buffer first
    // The counts are read only after that last buffer, which would otherwise look like the effect
    // playing on.
    const uint64_t effectFrozenAt = audio->RenderedFrames(effect);
    const uint64_t musicAt = audio->RenderedFrames(music);
    LetTheDeviceMix();
    EXPECT_EQ(audio->RenderedFrames(effect), effectFrozenAt);
    EXPECT_EQ(audio->RenderedFrames(horn), 0u);
    EXPECT_GT(audio->RenderedFrames(music), musicAt) << "music goes on while the game is frozen";

    world.TimeScales().Request("test", 1.0);
    Tick(1.0 / 60.0);
    EXPECT_TRUE(audio->Find(effect)->running);
    EXPECT_TRUE(WaitFor([&] { return audio->RenderedFrames(effect) > effectFrozenAt; }));
    // The horn starts by itself once time runs again; nobody has to play it a second time.
    EXPECT_TRUE(WaitFor([&] { return audio->RenderedFrames(horn) > 0; }));

    // In the background everything pauses, music too.
    world.SetPaused(true);
    // No tick lies between SetPaused and this check: the pause reaches the voices within the call.
    EXPECT_FALSE(audio->Find(music)->running);
    world.SetPaused(false);
    EXPECT_TRUE(audio->Find(music)->running);
}

TEST_F(SdlMixerAudioTest, PitchChangesHowLongAClipPlays) {
    struct Case {
        float pitch;
        double frames; // at 48 kHz, of a half-second clip
    };
    // Half a second at 48 kHz is 24000 frames, divided by the pitch: 12000 at 2 and 48000 at 0.5.
    // A pitch of 8 would give 3000, but 6000 is expected, so it plays as a pitch of 4.
    for (const Case& c : {Case{1.0f, 24000}, Case{2.0f, 12000}, Case{0.5f, 48000}, Case{8.0f, 6000}}) {
        SCOPED_TRACE(c.pitch);
        SoundDesc desc;
        desc.clip = "tone";
        desc.pitch = c.pitch;
        const SoundHandle tone = audio->PlaySound(Sine(440.0, 0.5), desc);
        // One pending event is the reported end. The frame count is read before the Tick, while
        // the mixer still has the voice.
        ASSERT_TRUE(WaitFor([&] { return audio->PendingEvents() == 1; }));
        // The last buffer is partly silence: the count is within a buffer of the clip's length.
        EXPECT_NEAR(double(audio->RenderedFrames(tone)), c.frames, 1024.0);
        Tick(1.0 / 60.0);
        EXPECT_FALSE(audio->IsPlaying(tone));
    }
}

TEST_F(SdlMixerAudioTest, ASoundsEndReachesTheGameOnlyWhenTheMainThreadDrainsIt) {
    const SoundHandle blip = audio->PlaySound(Sine(440.0, 0.02), SoundDesc{"blip"});
    ASSERT_TRUE(WaitFor([&] { return audio->PendingEvents() == 1; }));
    LetTheDeviceMix();
    EXPECT_TRUE(audio->IsPlaying(blip)) << "ended on the audio thread, not yet drained";
    EXPECT_EQ(audio->PlayingCount(), 1u);
    Tick(1.0 / 60.0);
    EXPECT_FALSE(audio->IsPlaying(blip));
    EXPECT_EQ(audio->PlayingCount(), 0u);
    EXPECT_EQ(audio->PendingEvents(), 0u);

    // An end reported for a sound stopped since is not taken for the one that has its channel now.
    const SoundHandle first = audio->PlaySound(Sine(440.0, 0.02), SoundDesc{"blip"});
    ASSERT_TRUE(WaitFor([&] { return audio->PendingEvents() == 1; }));
    // The order makes the case: the end is queued, Stop frees channel 0, and the next sound takes
    // it. The Tick below then drains an old end for a channel that is in use again.
    audio->Stop(first);
    const SoundHandle next = audio->PlaySound(Sine(440.0, 0.5), Looping("engine", AudioGroup::Effects));
    ASSERT_EQ(audio->Find(next)->channel, 0) << "the channel the stopped sound had";
    Tick(1.0 / 60.0);
    EXPECT_TRUE(audio->IsPlaying(next));
}

TEST_F(SdlMixerAudioTest, SoundsBeyondTheChannelsAreNotPlayedWithOneWarning) {
    // Looping sounds keep their channels, so all of them stay taken while the two extra sounds are
    // tried.
    for (int i = 0; i < SdlMixerAudio::kChannels; ++i)
        ASSERT_FALSE(audio->PlaySound(Sine(440.0, 0.1), Looping("hum", AudioGroup::Effects)).IsNull());
    const LogCapture log;
    EXPECT_TRUE(audio->PlaySound(Sine(440.0, 0.1), SoundDesc{"one too many"}).IsNull());
    EXPECT_TRUE(audio->PlaySound(Sine(440.0, 0.1), SoundDesc{"two too many"}).IsNull());
    // Both extra sounds come back as null handles, but the log has a single warning, which names
    // the first.
    EXPECT_EQ(log.LinesAt("warning").size(), 1u);
    EXPECT_TRUE(log.Contains("\"one too many\" is not played"));
    EXPECT_EQ(audio->PlayingCount(), std::size_t(SdlMixerAudio::kChannels));
    EXPECT_EQ(audio->LoopingCount(), std::size_t(SdlMixerAudio::kChannels));
}

TEST_F(SdlMixerAudioTest, OnlyOneMixerHasTheDevice) {
    // The attempt that throws must leave the device with the fixture's mixer, which the next line
    // shows by playing on it.
    EXPECT_THROW(SdlMixerAudio{world}, InvalidOperationError);
    EXPECT_FALSE(audio->PlaySound(Sine(440.0, 0.1), SoundDesc{"still playable"}).IsNull());
}

TEST(OpenAudioTest, WithoutADeviceTheGamePlaysOnHeadlessAfterOneWarning) {
    MemoryKeyValueStore store;
    World world({&store, nullptr, {}});
    // The variable belongs to the whole process, so it would stay in force for tests that run
    // later if the dummy driver were not chosen again at the end.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::unique_ptr<AudioSystem> audio;
    {
        const LogCapture log;
        audio = OpenAudio(world);
        EXPECT_EQ(log.LinesAt("warning").size(), 1u);
        EXPECT_TRUE(log.Contains("No audio device could be opened"));
    }
    EXPECT_NE(dynamic_cast<HeadlessAudio*>(audio.get()), nullptr);
    // The headless system hands out a handle too, so a caller does not need to know that there is
    // no device.
    EXPECT_FALSE(audio->Play("sounds/horn.wav", 1.0f, true).IsNull());

    UseTheDummyAudioDriver();
    EXPECT_NE(dynamic_cast<SdlMixerAudio*>(OpenAudio(world).get()), nullptr);
}

// A clip played by its path, as IAudio::Play takes it.
class PlayByPathTest : public ::testing::Test {
protected:
    PlayByPathTest() {
        const std::vector<uint8_t> wav = synth::EncodeWav(SineSamples(440.0, 0.25, 22050), 22050, 1);
        // An ofstream does not make folders, so this comes first. The stream is a temporary that
        // closes at the end of its statement, which leaves the file whole before a test plays it.
        std::filesystem::create_directories(content.Root() / "sounds");
        std::ofstream(content.Root() / "sounds/beep.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
        content.Write("sounds/broken.wav", "RIFF, but nothing of a sound");
        content.Write("sounds/notes.txt", "a text file");
        UseTheDummyAudioDriver();
        audio = &world.AddSystem(std::make_unique<SdlMixerAudio>(world));
    }

    // The order of these members matters: the world is built from the store and the content
    // folder, so they are declared before it and destroyed after it.
    TempContent content;
    MemoryKeyValueStore store;
    World world{{&store, nullptr, content.Root()}};
    // The world owns the mixer; this only points to it.
    SdlMixerAudio* audio = nullptr;
};

TEST_F(PlayByPathTest, AClipIsDecodedOnTheLoaderThreadThenPlaysAndIsKept) {
    const SoundHandle first = audio->Play("sounds/beep.wav", 1.0f, true);
    EXPECT_TRUE(audio->IsPlaying(first));
    EXPECT_EQ(audio->Find(first)->channel, -1) << "no samples yet";
    // The wait steps the world as it polls, so the main thread keeps running while the loader
    // thread works on the clip.
    EXPECT_TRUE(WaitFor([&] {
        world.Step(1.0 / 60.0);
        return audio->RenderedFrames(first) > 0;
    }));
    ASSERT_NE(audio->Find(first)->data, nullptr);
    // The clip keeps the rate of its file; it is not converted to the device's rate on loading.
    EXPECT_EQ(audio->Find(first)->data->sampleRate, 22050);

    // No step comes between this Play and the check, so the kept samples put the sound on a
    // channel within the call.
    const SoundHandle second = audio->Play("sounds/beep.wav", 1.0f, false);
    EXPECT_NE(audio->Find(second)->channel, -1) << "decoded once, then kept";
}

TEST_F(PlayByPathTest, AClipThatCannotPlayIsReportedOnceAndEnds) {
    struct Case {
        const char* clip;
        const char* why;
    };
    // The last name holds an escape character and a line break. The log must show both as visible
    // text, so that a name cannot split a message over two lines.
    const Case cases[] = {{"sounds/missing.wav", "\"sounds/missing.wav\" cannot play"},
                          {"sounds/broken.wav", "\"sounds/broken.wav\" cannot play"},
                          {"sounds/notes.txt", "it is not a sound file"},
                          {"../beep.wav", "\"../beep.wav\" cannot play: expected"},
                          {"sounds/\x1b[31mred\n.wav", "\"sounds/\\x1b[31mred\\n.wav\" cannot play"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        const LogCapture log;
        // The second attempt must end like the first but add no error, so one line is expected for
        // the two.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const SoundHandle sound = audio->Play(c.clip, 1.0f, true);
            EXPECT_TRUE(WaitFor([&] {
                world.Step(1.0 / 60.0);
                return !audio->IsPlaying(sound);
            }));
        }
        EXPECT_EQ(log.LinesAt("error").size(), 1u);
        EXPECT_TRUE(log.Contains(c.why));
    }
    // Each attempt asked for a loop, so a failed clip must also leave the count of looping sounds.
    EXPECT_EQ(audio->LoopingCount(), 0u);
}

} // namespace
} // namespace rl::test
