/*
 * Two on/off switches live in the world's key-value store and are mirrored onto the mixer's
 * Effects and Music groups. The getters read the store on each call, so no copy is held here that
 * could drift from it. Waking hands over the muted level before the groups are switched; both
 * setters share one path.
 */
#include "engine/audio/sound_settings.h"

#include "engine/assets/content_error.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "platform/key_value_store.h"

#include <spdlog/fmt/fmt.h>

namespace rl {

IAudio* SoundSettings::Audio() const {
    return GetWorld().FindSystem<IAudio>();
}

void SoundSettings::Awake() {
    IAudio* audio = Audio();
    if (!audio) return;
    if (const AudioSettings* settings = _settings.Get()) {
        const float level = settings->MutedLevelDb();
        // Both ends are allowed. NaN fails the comparisons too, so it is reported and the mixer
        // keeps its own level.
        if (level >= kMinMutedLevelDb && level <= kMaxMutedLevelDb)
            audio->SetMutedLevelDb(level);
        else
            log::Error(this, "{} (the engine's {} dB is used)",
                       ContentError{settings->Name(), "/fields/_mutedLevelDb",
                                    fmt::format("expected decibels from {} to {}, found {}", kMinMutedLevelDb,
                                                kMaxMutedLevelDb, level)}
                           .ToString(),
                       audio->MutedLevelDb());
    }
    audio->SetGroupOn(AudioGroup::Effects, SoundOn());
    audio->SetGroupOn(AudioGroup::Music, MusicOn());
}

bool SoundSettings::Switch(const char* key) const {
    // A key not stored yet reads as 1, so sound and music start switched on.
    return GetWorld().KeyValues().GetInt(key, 1) != 0;
}

void SoundSettings::SetSwitch(const char* key, AudioGroup group, bool on) {
    // Stored even when there is no audio system.
    GetWorld().KeyValues().SetInt(key, on ? 1 : 0);
    if (IAudio* audio = Audio()) audio->SetGroupOn(group, on);
}

bool SoundSettings::SoundOn() const {
    return Switch(kSoundOnKey);
}

void SoundSettings::SetSoundOn(bool on) {
    SetSwitch(kSoundOnKey, AudioGroup::Effects, on);
}

bool SoundSettings::MusicOn() const {
    return Switch(kMusicOnKey);
}

void SoundSettings::SetMusicOn(bool on) {
    SetSwitch(kMusicOnKey, AudioGroup::Music, on);
}

} // namespace rl
