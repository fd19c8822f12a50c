#pragma once
// The player's sound switches (platform/audio.h's ISoundSettings) and the designer's mixer
// settings they rely on.
//
// content/assets/audio_settings.json:
//     {"asset": "AudioSettings", "fields": {"_mutedLevelDb": -80}}
// and on a persistent object of the start-up scene:
//     {"type": "SoundSettings", "fields": {"_settings": {"asset": "assets/audio_settings.json"}}}
//
// As it wakes it gives the mixer the muted level and applies the stored switches; each switch set
// later is stored first, then applied.

#include "engine/core/type_builder.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "platform/audio.h"

namespace rl {

class AudioSettings final : public Asset {
public:
    // The level the groups go to when switched off.
    float MutedLevelDb() const { return _mutedLevelDb; }

    static void Reflect(TypeBuilder<AudioSettings>& t) {
        t.Base<Asset>().Field("_mutedLevelDb", &AudioSettings::_mutedLevelDb);
    }

private:
    float _mutedLevelDb = kDefaultMutedLevelDb;
};

class SoundSettings final : public Component, public ISoundSettings {
public:
    static constexpr const char* kSoundOnKey = "SoundOn";
    static constexpr const char* kMusicOnKey = "MusicOn";

    bool SoundOn() const override;
    void SetSoundOn(bool on) override;
    bool MusicOn() const override;
    void SetMusicOn(bool on) override;

    static void Reflect(TypeBuilder<SoundSettings>& t) {
        t.Base<Component>().Implements<ISoundSettings>().Field("_settings", &SoundSettings::_settings);
    }

protected:
    void Awake() override;

private:
    IAudio* Audio() const;
    bool Switch(const char* key) const;
    void SetSwitch(const char* key, AudioGroup group, bool on);

    Ref<AudioSettings> _settings;
};

} // namespace rl
