// The music player on the SDL mixer: it cross-fades along the equal-power curve in real time, so a
// frozen game does not hold the fade, and it lets go of each track once it has faded out.

#include "engine/audio/cross_fade.h"
#include "engine/audio/music_player.h"
#include "engine/core/errors.h"
#include "tests/engine/audio/audio_fixtures.h"
#include "tests/game/frame/entities/designer_field.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace rl::test {
namespace {

// Checks the cross-fade curve by itself, then a MusicPlayer that plays through a real mixer inside
// a world. The fixture gives the player two tracks, calm at index 0 and race at index 1. The tests
// take a track's sound handle before the next CrossFadeTo, because CurrentSound then names the new
// track, and read its volume back after a Tick. An expected volume is the curve's gain times the
// player's volume, and for a fade that was cut into, times the gain the track had at that moment.
TEST(CrossFadeTest, GainsFollowTheEqualPowerCurve) {
    struct Case {
        double progress;
        float outgoing;
        float incoming;
    };
    // The gains are the cosine and sine of progress times 90 degrees: 0.25 is 22.5 degrees, so
    // 0.924 and 0.383. The last two rows lie outside 0 to 1 and give the gains of the nearer end.
    const Case cases[] = {{0.0, 1.0f, 0.0f}, {0.25, 0.924f, 0.383f}, {0.5, 0.707f, 0.707f},
                          {1.0, 0.0f, 1.0f}, {-1.0, 1.0f, 0.0f},     {2.0, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        const CrossFadeGains gains = EqualPowerCrossFade(c.progress);
        EXPECT_NEAR(gains.outgoing, c.outgoing, 0.001f);
        EXPECT_NEAR(gains.incoming, c.incoming, 0.001f);
        // Equal power means that the squares add up to 1 all along the curve. This can be held to
        // a tighter tolerance than the gains, whose table values are rounded to three digits.
        EXPECT_NEAR(gains.outgoing * gains.outgoing + gains.incoming * gains.incoming, 1.0f, 1e-5f);
    }
}

class MusicPlayerTest : public MixerWorldTest {
protected:
    // The fields are set in the AddComponent callback, so a player that plays on awake already has
    // its tracks, fade length and volume when it wakes.
    MusicPlayer& BuildPlayer(bool playOnAwake, double fadeSeconds, float volume = 1.0f) {
        Music& calm = MakeMusic(world, "music/calm.wav", 220.0, 1.0);
        Music& race = MakeMusic(world, "music/race.wav", 330.0, 1.0);
        MusicPlayer* made = nullptr;
        object = &Build("Music", [&](GameObject& music) {
            made = &music.AddComponent<MusicPlayer>([&](MusicPlayer& player) {
                SetDesignerField(player, "_tracks",
                                 std::vector<Ref<Music>>{{&calm, calm.Id()}, {&race, race.Id()}});
                SetDesignerField(player, "_playOnAwake", playOnAwake);
                SetDesignerField(player, "_fadeSeconds", fadeSeconds);
                SetDesignerField(player, "_volume", volume);
            });
        });
        return *made;
    }

    // A sound the mixer no longer has gives -1, so a stopped track cannot pass for one that has
    // faded to 0 but still plays.
    float VolumeOf(SoundHandle sound) {
        const AudioSystem::Voice* voice = audio->Find(sound);
        return voice ? voice->volume : -1.0f;
    }

    // Set by BuildPlayer and null until then; a test uses it to deactivate or destroy the player's
    // object.
    GameObject* object = nullptr;
};

TEST_F(MusicPlayerTest, ACrossFadeMovesTheGainsAlongTheCurveInRealTime) {
    MusicPlayer& player = BuildPlayer(true, 0.0);
    const SoundHandle calm = player.CurrentSound();
    ASSERT_EQ(player.CurrentTrack(), 0u);
    EXPECT_EQ(VolumeOf(calm), 1.0f) << "no fade: a cut";
    EXPECT_EQ(audio->Find(calm)->group, AudioGroup::Music);

    world.TimeScales().Request("test", 0.0); // frozen: the music and its fades go on
    player.CrossFadeTo(1, 1.0);
    const SoundHandle race = player.CurrentSound();
    EXPECT_EQ(player.CurrentTrack(), 1u);
    EXPECT_EQ(player.FadingSound(), calm);
    struct Step {
        double seconds;
        float calm; // -1: stopped
        float race;
    };
    // The seconds are added up, so the fade of one second is seen at 0, 0.25, 0.5 and 1.0. The
    // zero step shows that the fade starts without a jump, and the last one that nothing moves
    // after its end.
    const Step steps[] = {{0.0, 1.0f, 0.0f},
                          {0.25, 0.924f, 0.383f},
                          {0.25, 0.707f, 0.707f},
                          {0.5, -1.0f, 1.0f},
                          {1.0, -1.0f, 1.0f}};
    for (const Step& step : steps) {
        Tick(step.seconds);
        SCOPED_TRACE(world.Time().unscaledTime);
        EXPECT_NEAR(VolumeOf(calm), step.calm, 0.002f);
        EXPECT_NEAR(VolumeOf(race), step.race, 0.002f);
    }
    EXPECT_TRUE(player.FadingSound().IsNull());
    EXPECT_EQ(audio->PlayingCount(), 1u);
    player.CrossFadeTo(1, 1.0);
    EXPECT_EQ(player.CurrentSound(), race) << "asking for the track playing changes nothing";
}

TEST_F(MusicPlayerTest, PlayOnAwakeFadesInAndFadeOutLetsTheTrackGo) {
    MusicPlayer& player = BuildPlayer(true, 2.0, 0.5f);
    const SoundHandle calm = player.CurrentSound();
    EXPECT_EQ(VolumeOf(calm), 0.0f);
    Tick(1.0);
    // After one of two seconds the curve gives 0.707, and the player's volume of 0.5 scales that
    // to 0.354.
    EXPECT_NEAR(VolumeOf(calm), 0.5f * 0.707f, 0.002f) << "half way, up to its volume";
    Tick(1.0);
    EXPECT_NEAR(VolumeOf(calm), 0.5f, 0.002f);

    player.FadeOut(1.0);
    // The track stops being the current one as soon as the fade-out starts, while its sound plays
    // on until the fade ends.
    EXPECT_EQ(player.CurrentTrack(), IMusicPlayer::kNoTrack);
    Tick(0.5);
    EXPECT_NEAR(VolumeOf(calm), 0.5f * 0.707f, 0.002f);
    Tick(0.5);
    EXPECT_FALSE(audio->IsPlaying(calm));
    EXPECT_EQ(audio->PlayingCount(), 0u);
}

TEST_F(MusicPlayerTest, ACrossFadeInTheMiddleOfAnotherFadesOutFromWhereItWas) {
    MusicPlayer& player = BuildPlayer(true, 0.0);
    const SoundHandle calm = player.CurrentSound();
    player.CrossFadeTo(1, 1.0);
    const SoundHandle race = player.CurrentSound();
    Tick(0.5);
    // Only one sound fades out at a time. Race takes that place, so calm's old sound is stopped
    // and track 0 starts again as a new sound; the two playing at the end are race and that one.
    player.CrossFadeTo(0, 1.0);
    EXPECT_FALSE(audio->IsPlaying(calm)) << "the track fading out goes at once";
    EXPECT_EQ(player.FadingSound(), race);
    EXPECT_NEAR(VolumeOf(race), 0.707f, 0.002f);
    Tick(0.5);
    // Race had reached 0.707 when it was sent away, and half way through its fade-out the curve
    // gives 0.707 again: 0.707 * 0.707 = 0.5.
    EXPECT_NEAR(VolumeOf(race), 0.5f, 0.002f) << "0.707 along the fade-out's curve";
    EXPECT_EQ(audio->PlayingCount(), 2u);
}

TEST_F(MusicPlayerTest, ATrackWithoutAFilePlaysNothingWithAWarning) {
    // Not playing on awake leaves the player silent until its list is replaced by one whose track
    // has no file.
    MusicPlayer& player = BuildPlayer(false, 0.0);
    Music& unimported = world.CreateAsset<Music>("music/fake.json");
    SetDesignerField(player, "_tracks", std::vector<Ref<Music>>{{&unimported, unimported.Id()}});
    const LogCapture log;
    player.CrossFadeTo(0, 0.5);
    EXPECT_EQ(player.CurrentTrack(), IMusicPlayer::kNoTrack);
    EXPECT_TRUE(log.Contains("[Music (MusicPlayer)] track 0 of its list is missing"));
    EXPECT_EQ(audio->PlayingCount(), 0u);
}

TEST_F(MusicPlayerTest, OutOfPlayItPausesItsTracksAndHoldsTheFade) {
    MusicPlayer& player = BuildPlayer(true, 1.0);
    const SoundHandle calm = player.CurrentSound();
    object->SetActive(false);
    EXPECT_FALSE(audio->Find(calm)->running);
    // The tick is as long as the whole fade, so a fade that ran on while the object is inactive
    // would already be at full volume.
    Tick(1.0);
    EXPECT_EQ(VolumeOf(calm), 0.0f);
    object->SetActive(true);
    EXPECT_TRUE(audio->Find(calm)->running);
    Tick(0.5);
    EXPECT_NEAR(VolumeOf(calm), 0.707f, 0.002f);

    // Index 2 is one past the two tracks. NaN is turned down like a negative length, and a call
    // that throws leaves the current sound as it was.
    EXPECT_THROW(player.CrossFadeTo(2, 1.0), ArgumentOutOfRangeError);
    EXPECT_THROW(player.CrossFadeTo(1, -1.0), ArgumentOutOfRangeError);
    EXPECT_THROW(player.FadeOut(std::nan("")), ArgumentOutOfRangeError);
    EXPECT_EQ(player.CurrentSound(), calm);

    world.Destroy(*object);
    Tick(0.0);
    EXPECT_EQ(audio->PlayingCount(), 0u);
}

} // namespace
} // namespace rl::test
