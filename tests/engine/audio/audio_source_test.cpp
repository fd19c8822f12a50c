// The audio source component on the SDL mixer: a delay counts its group's time, a clip is chosen
// per play, its settings follow the sound playing, and through its object's life it holds one sound
// from its play to its end or OnDestroy, paused while the object is out of play.

#include "engine/audio/audio_source.h"
#include "engine/core/errors.h"
#include "tests/engine/audio/audio_fixtures.h"
#include "tests/game/frame/entities/designer_field.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

namespace rl::test {
namespace {

// Each case builds a source with designer fields set, plays it, advances the manual clock with
// Tick, then checks the voice the mixer holds under the source's handle. World time moves only
// with Tick, while the audio thread renders samples in real time; delays are therefore ticked in
// exact amounts, and rendering is waited for. The clips are made before any source because the
// designer data refers to them. BuildSource points `object` at the newest object, so after a
// second build the earlier one is no longer reachable through it.
class AudioSourceTest : public MixerWorldTest {
protected:
    AudioSourceTest() {
        // Long frames here stand for many short ones; a long fixed step keeps the catch-up limit,
        // which would drop most of such a frame's game time, out of these cases.
        world.Time().fixedDeltaTime = 1.0;
        horn = &MakeSound(world, "sounds/horn.wav", Sine(440.0, 1.0));
        coin = &MakeSound(world, "sounds/coin.wav", Sine(880.0, 1.0));
    }

    // The defaults give a looping source that is silent until told to play, so no sound runs out
    // by itself in the middle of a case.
    struct Setup {
        bool loop = true;
        bool playOnAwake = false;
        bool enabled = true;
        std::vector<Sound*> clips; // none: the horn and the coin
    };

    // The fields are set in the callback of AddComponent, not on the returned reference, because
    // `_playOnAwake` and the enabled flag must be in place when the source wakes. That has
    // happened by the time this returns: with `playOnAwake` the sound is already held.
    AudioSource& BuildSource(Setup setup) {
        if (setup.clips.empty()) setup.clips = {horn, coin};
        std::vector<Ref<Sound>> clips;
        for (Sound* clip : setup.clips)
            clips.emplace_back(clip, clip->Id());
        // The component is reachable only inside the build callback, which runs before Build
        // returns, so its address is carried out through this pointer.
        AudioSource* made = nullptr;
        object = &Build("Car", [&](GameObject& car) {
            made = &car.AddComponent<AudioSource>([&](AudioSource& source) {
                SetDesignerField(source, "_clips", clips);
                SetDesignerField(source, "_loop", setup.loop);
                SetDesignerField(source, "_playOnAwake", setup.playOnAwake);
                source.SetEnabled(setup.enabled);
            });
        });
        return *made;
    }

    // Looks the voice up anew by the source's current handle, since another play gives the source
    // another sound. Dereference the result only where a sound must be held.
    const AudioSystem::Voice* Playing(const AudioSource& source) {
        return audio->Find(source.PlayingSound());
    }

    Sound* horn = nullptr;
    Sound* coin = nullptr;
    GameObject* object = nullptr;
};

TEST_F(AudioSourceTest, ADelayedPlayStartsOnceItsGroupsTimeHasPassed) {
    struct Case {
        AudioGroup group;
        double timeScale;
        bool startsAfterHalfASecond;
    };
    const Case cases[] = {{AudioGroup::Effects, 1.0, true},
                          {AudioGroup::Effects, 0.0, false}, // the frozen game holds the delay
                          {AudioGroup::Music, 0.0, true},
                          {AudioGroup::Master, 0.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.group));
        SCOPED_TRACE(c.timeScale);
        AudioSource& source = BuildSource({});
        source.SetGroup(c.group);
        world.TimeScales().Request("test", c.timeScale);
        source.PlayDelayed(0.5);
        // Four ticks make 0.4 s, short of the 0.5 s delay. The two after the checks make 0.6 s, a
        // whole tick past it, so rounding in the sum cannot decide the result.
        for (int frame = 0; frame < 4; ++frame)
            Tick(0.1);
        EXPECT_TRUE(source.IsPlaying()) << "waiting out its delay";
        // A waiting source counts as playing although the mixer has no sound for it yet, which is
        // why the handle is checked separately.
        EXPECT_TRUE(source.PlayingSound().IsNull());
        Tick(0.1);
        Tick(0.1);
        EXPECT_EQ(!source.PlayingSound().IsNull(), c.startsAfterHalfASecond);
        if (c.startsAfterHalfASecond) {
            EXPECT_EQ(Playing(source)->clip, "sounds/horn.wav");
        }
        source.Stop();
        EXPECT_FALSE(source.IsPlaying());
        // Game time has to run again here: at scale 0 an Effects delay would stay held whether or
        // not Stop had cancelled it. The second that follows outlasts the whole delay.
        world.TimeScales().Request("test", 1.0);
        Tick(1.0);
        EXPECT_TRUE(source.PlayingSound().IsNull()) << "a stopped delay starts nothing";
        world.Destroy(*object);
        // Tick runs its body once even for 0 seconds, so the world gets a frame after the
        // destruction without time moving on.
        Tick(0.0);
    }
}

TEST_F(AudioSourceTest, EachPlayChoosesItsClipAndReplacesTheSoundBefore) {
    AudioSource& source = BuildSource({});
    source.PlayClip(1, 0.0);
    // A copy of the handle outlives the sound, so the replaced sound can still be asked about
    // after the next play.
    const SoundHandle first = source.PlayingSound();
    ASSERT_NE(Playing(source), nullptr);
    EXPECT_EQ(Playing(source)->clip, "sounds/coin.wav");
    // Play takes clip 0, the horn, and not the clip last chosen through PlayClip.
    source.Play();
    EXPECT_EQ(Playing(source)->clip, "sounds/horn.wav");
    EXPECT_FALSE(audio->IsPlaying(first));
    EXPECT_EQ(audio->PlayingCount(), 1u);

    // Index 2 is one past the two clips. NaN needs a case of its own because it compares false
    // with any bound, so a plain `delay < 0` test would let it through.
    EXPECT_THROW(source.PlayClip(2, 0.0), ArgumentOutOfRangeError);
    EXPECT_THROW(source.PlayClip(0, -1.0), ArgumentOutOfRangeError);
    EXPECT_THROW(source.PlayClip(0, std::numeric_limits<double>::quiet_NaN()), ArgumentOutOfRangeError);
    EXPECT_TRUE(source.IsPlaying()) << "a refused play leaves the sound alone";
}

TEST_F(AudioSourceTest, ItsSettingsFollowTheSoundPlayingAndPauseHoldsIt) {
    AudioSource& source = BuildSource({});
    source.Play();
    source.SetVolume(0.25f);
    source.SetPitch(1.5f);
    source.SetGroup(AudioGroup::Music);
    // One reference serves for the rest of the case, so later changes are seen to reach this same
    // voice. It may be used only while the mixer keeps that voice.
    const AudioSystem::Voice& voice = *Playing(source);
    EXPECT_EQ(voice.volume, 0.25f);
    EXPECT_EQ(voice.pitch, 1.5f);
    EXPECT_EQ(voice.group, AudioGroup::Music);
    // A pitch out of range is clamped, not refused, and the source and the mixer must agree on the
    // clamped value.
    source.SetPitch(100.0f);
    EXPECT_EQ(source.Pitch(), kMaxPitch);
    EXPECT_EQ(voice.pitch, kMaxPitch);

    // A pause stops the voice running but keeps it in the mixer, so UnPause resumes the same
    // sound.
    source.Pause();
    EXPECT_TRUE(source.IsPaused());
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FALSE(voice.running);
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(voice.running);
}

TEST_F(AudioSourceTest, AClipThatDoesNotLoopEndsByItself) {
    Sound& blip = MakeSound(world, "sounds/blip.wav", Sine(440.0, 0.03));
    Setup setup;
    setup.loop = false;
    setup.clips = {&blip};
    AudioSource& source = BuildSource(setup);
    source.Play();
    // The blip is 1440 samples, 0.03 s at 48000 a second. WaitFor's sleeps give the audio thread
    // real time to mix them, and each check also runs a frame of the world.
    EXPECT_TRUE(WaitFor([&] {
        Tick(1.0 / 60.0);
        return !source.IsPlaying();
    }));
    EXPECT_EQ(audio->PlayingCount(), 0u);
}

TEST_F(AudioSourceTest, AClipThatIsMissingOrHasNoSamplesPlaysNothingWithAWarning) {
    // A Sound named by a JSON file of its own ({"asset": "Sound"}) is made, but holds no samples.
    Sound& unimported = world.CreateAsset<Sound>("sounds/fake.json");
    Setup setup;
    setup.clips = {&unimported, horn};
    AudioSource& source = BuildSource(setup);
    const LogCapture log;
    source.PlayClip(0, 0.0);
    EXPECT_FALSE(source.IsPlaying());
    // The clip goes missing after the source was built, so the source is left with a reference to
    // an asset that no longer exists.
    world.DestroyAsset(*horn);
    source.PlayClip(1, 0.0);
    EXPECT_FALSE(source.IsPlaying());
    // One warning for each of the two plays. Neither throws, unlike an index outside the list.
    EXPECT_EQ(log.LinesAt("warning").size(), 2u);
    EXPECT_TRUE(log.Contains("[Car (AudioSource)] clip 1 of its list is missing"));
    EXPECT_EQ(audio->PlayingCount(), 0u);
}

TEST_F(AudioSourceTest, ItHoldsOneSoundFromAwakeToOnDestroyPausedWhileOutOfPlay) {
    Setup setup;
    setup.playOnAwake = true;
    AudioSource& source = BuildSource(setup);
    ASSERT_EQ(audio->LoopingCount(), 1u);
    const SoundHandle sound = source.PlayingSound();
    EXPECT_TRUE(audio->Find(sound)->running);

    object->SetActive(false); // as a pool takes it back
    EXPECT_EQ(audio->LoopingCount(), 1u);
    EXPECT_FALSE(audio->Find(sound)->running);
    EXPECT_TRUE(WaitFor([&] { return audio->RenderedFrames(sound) > 0; }));
    // The first wait lets a buffer already being mixed finish, so the count read next has settled.
    // The second gives a sound that was not held about six buffers in which to move the count.
    LetTheDeviceMix();
    const uint64_t heldAt = audio->RenderedFrames(sound);
    LetTheDeviceMix();
    EXPECT_EQ(audio->RenderedFrames(sound), heldAt) << "out of play, the sound holds its place";
    object->SetActive(true);
    // The same handle shows that the sound was resumed and not started afresh.
    EXPECT_EQ(source.PlayingSound(), sound);
    EXPECT_TRUE(audio->Find(sound)->running);

    // The sound is now held for two reasons, and the object's return to play may lift only one of
    // them.
    source.Pause();
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_FALSE(audio->Find(sound)->running) << "back in play, a paused source stays paused";

    world.Destroy(*object);
    Tick(1.0 / 60.0);
    EXPECT_EQ(audio->PlayingCount(), 0u);
}

TEST_F(AudioSourceTest, OutOfPlayItsDelayIsHeldAndADisabledSourceWakesPaused) {
    AudioSource& delayed = BuildSource({});
    delayed.PlayDelayed(0.15);
    object->SetActive(false);
    // This second must use up none of the 0.15 s delay. Back in play, 0.1 s leaves 0.05 s to wait
    // and the next tick passes it; had the second counted, the sound would have started by the
    // first tick.
    Tick(1.0);
    EXPECT_TRUE(delayed.PlayingSound().IsNull());
    object->SetActive(true);
    Tick(0.1);
    EXPECT_TRUE(delayed.PlayingSound().IsNull());
    Tick(0.1);
    EXPECT_FALSE(delayed.PlayingSound().IsNull());

    Setup setup;
    setup.playOnAwake = true;
    setup.enabled = false;
    // Awake takes a sound even for a disabled source but leaves it paused, so enabling the source
    // only has to set it running.
    AudioSource& disabled = BuildSource(setup);
    ASSERT_FALSE(disabled.PlayingSound().IsNull());
    EXPECT_FALSE(audio->Find(disabled.PlayingSound())->running);
    disabled.SetEnabled(true);
    EXPECT_TRUE(audio->Find(disabled.PlayingSound())->running);
}

TEST_F(AudioSourceTest, DesignerValuesTheMixerWouldRefuseAreReportedAndPutRight) {
    struct Case {
        const char* field;
        AudioGroup group;
        float volume;
        float pitch;
        AudioGroup playedGroup;
        float playedVolume;
        float playedPitch;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each case breaks one field, hence the single error expected below. A volume of 5 becomes 1,
    // but NaN becomes silence, not full volume; a pitch of 0 rises to the lowest allowed.
    const Case cases[] = {
        {"_group: expected Master, Music or Effects, found 3", AudioGroup(3), 1.0f, 1.0f, AudioGroup::Effects,
         1.0f, 1.0f},
        {"_volume: expected a volume from 0 to 1, found 5", AudioGroup::Music, 5.0f, 1.0f, AudioGroup::Music,
         1.0f, 1.0f},
        {"_volume: expected a volume from 0 to 1, found nan", AudioGroup::Music, nan, 1.0f, AudioGroup::Music,
         0.0f, 1.0f},
        {"_pitch: expected a pitch from 0.25 to 4, found 0", AudioGroup::Effects, 1.0f, 0.0f,
         AudioGroup::Effects, 1.0f, kMinPitch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The capture has to exist before the object is built, because the values are reported
        // during the build.
        const LogCapture log;
        AudioSource* made = nullptr;
        Build("Car", [&](GameObject& car) {
            made = &car.AddComponent<AudioSource>([&](AudioSource& source) {
                SetDesignerField(source, "_clips", std::vector<Ref<Sound>>{{horn, horn->Id()}});
                SetDesignerField(source, "_group", c.group);
                SetDesignerField(source, "_volume", c.volume);
                SetDesignerField(source, "_pitch", c.pitch);
                SetDesignerField(source, "_playOnAwake", true);
            });
        });
        ASSERT_EQ(log.LinesAt("error").size(), 1u);
        EXPECT_TRUE(log.Contains("[Car (AudioSource)] " + std::string(c.field)));
        const AudioSystem::Voice& voice = *Playing(*made);
        EXPECT_EQ(voice.group, c.playedGroup);
        EXPECT_EQ(voice.volume, c.playedVolume);
        EXPECT_EQ(voice.pitch, c.playedPitch);
    }
    // The group that is put right in designer data is refused with an exception when code sets it.
    EXPECT_THROW(BuildSource({}).SetGroup(AudioGroup(3)), ArgumentError);
}

} // namespace
} // namespace rl::test
