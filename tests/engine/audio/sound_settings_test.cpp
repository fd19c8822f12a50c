// The player's sound switches: stored in the key-value store, applied to the Effects and Music
// groups as the settings wake and whenever one is set, with the designer's muted level; a muted
// level out of range is reported naming its file and field.

#include "engine/audio/sound_settings.h"
#include "tests/game/frame/entities/designer_field.h"
#include "tests/support/log_capture.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace rl::test {
namespace {

// Builds a SoundSettings component in a world and reads its work from both ends: the key-value
// store and the group volumes of the world's audio system. A test fills the store before
// BuildSettings, because the stored switches are read as the component wakes. A switch that is off
// puts its group at the muted level, one that is on puts it at 0 dB.
class SoundSettingsTest : public WorldTest {
protected:
    // Without a level no asset is made and the component's reference stays empty, which leaves the
    // default muted level in force.
    SoundSettings& BuildSettings(std::optional<float> mutedLevelDb) {
        AudioSettings* asset = nullptr;
        if (mutedLevelDb) {
            asset = &world.CreateAsset<AudioSettings>("assets/audio_settings.json");
            SetDesignerField(*asset, "_mutedLevelDb", *mutedLevelDb);
        }
        SoundSettings* made = nullptr;
        Build("Settings", [&](GameObject& object) {
            made = &object.AddComponent<SoundSettings>([&](SoundSettings& settings) {
                if (asset) SetDesignerField(settings, "_settings", Ref<AudioSettings>(asset, asset->Id()));
            });
        });
        return *made;
    }

    IAudio& Audio() { return *world.FindSystem<IAudio>(); }
};

TEST_F(SoundSettingsTest, TheStoredSwitchesAreAppliedAsTheSettingsWake) {
    struct Case {
        std::optional<int> soundOn; // nothing: never stored
        std::optional<int> musicOn;
        float effectsDb;
        float musicDb;
    };
    const Case cases[] = {{std::nullopt, std::nullopt, 0.0f, 0.0f},
                          {0, 1, -60.0f, 0.0f},
                          {1, 0, 0.0f, -60.0f},
                          {0, 0, -60.0f, -60.0f},
                          {7, std::nullopt, 0.0f, 0.0f}}; // anything but 0 is on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.soundOn.value_or(-1) << " " << c.musicOn.value_or(-1));
        // The cases share one store. Without the deletes, the last case would find the MusicOn of
        // 0 left by the one before it.
        store.DeleteKey("SoundOn");
        store.DeleteKey("MusicOn");
        if (c.soundOn) store.SetInt("SoundOn", *c.soundOn);
        if (c.musicOn) store.SetInt("MusicOn", *c.musicOn);
        // Each case adds one more settings object to the same world; the groups show what the
        // latest one applied as it woke.
        BuildSettings(-60.0f);
        EXPECT_EQ(Audio().MutedLevelDb(), -60.0f);
        EXPECT_EQ(Audio().GroupVolumeDb(AudioGroup::Effects), c.effectsDb);
        EXPECT_EQ(Audio().GroupVolumeDb(AudioGroup::Music), c.musicDb);
        EXPECT_EQ(Audio().GroupVolumeDb(AudioGroup::Master), 0.0f);
    }
}

TEST_F(SoundSettingsTest, ASwitchSetIsStoredAndApplied) {
    SoundSettings& settings = BuildSettings(std::nullopt);
    settings.SetMusicOn(false);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store.GetInt("MusicOn", -1), 0);
    EXPECT_FALSE(settings.MusicOn());
    EXPECT_EQ(Audio().GroupVolumeDb(AudioGroup::Music), kDefaultMutedLevelDb);
    EXPECT_EQ(Audio().GroupVolumeDb(AudioGroup::Effects), 0.0f);

    settings.SetSoundOn(false);
    // Going off first shows that switching on brings the group back from the muted level.
    settings.SetSoundOn(true);
    EXPECT_EQ(store.GetInt("SoundOn", -1), 1);
    EXPECT_TRUE(settings.SoundOn());
    EXPECT_EQ(Audio().GroupVolumeDb(AudioGroup::Effects), 0.0f);
}

TEST_F(SoundSettingsTest, AMutedLevelOutOfRangeIsReportedWithItsFileAndFieldAndTheDefaultStays) {
    // With music off, the level really in use shows in the group's volume.
    store.SetInt("MusicOn", 0);
    // One level lies above the range and one below it.
    for (float level : {-10.0f, -500.0f}) {
        SCOPED_TRACE(level);
        const LogCapture log;
        BuildSettings(level);
        ASSERT_EQ(log.LinesAt("error").size(), 1u);
        EXPECT_TRUE(
            log.Contains("assets/audio_settings.json: /fields/_mutedLevelDb: expected decibels from -120 "
                         "to -20, found "));
        EXPECT_EQ(Audio().MutedLevelDb(), kDefaultMutedLevelDb);
        EXPECT_EQ(Audio().GroupVolumeDb(AudioGroup::Music), kDefaultMutedLevelDb) << "still switched off";
    }
}

} // namespace
} // namespace rl::test
