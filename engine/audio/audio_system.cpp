/*
 * Keeps a Voice for each sound and works out whether it runs and how loud it is. Decoded sounds
 * and music go through Start, which asks the output for a place at once; a sound played by path is
 * inserted without samples and gets its place later, if the output calls StartClip. Changes to a
 * voice, a group, the time scale or the background state pass through Refresh, which tells the
 * output.
 */
#include "engine/audio/audio_system.h"

#include "engine/core/errors.h"
#include "engine/core/escape_for_display.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"

#include <utility>

namespace rl {
namespace {

// An unknown group throws, while a volume or pitch out of range is quietly clamped.
AudioSystem::Voice VoiceOf(const SoundDesc& desc) {
    CheckAudioGroup(desc.group);
    AudioSystem::Voice voice;
    voice.clip = desc.clip;
    voice.group = desc.group;
    voice.volume = ClampedVolume(desc.volume);
    voice.pitch = ClampedPitch(desc.pitch);
    voice.loop = desc.loop;
    voice.paused = desc.paused;
    return voice;
}

} // namespace

SoundHandle AudioSystem::Play(std::string_view clip, float volume, bool loop) {
    if (clip.empty()) throw ArgumentError("Play: a sound needs a clip's path.");
    SoundDesc desc;
    desc.clip = std::string(clip);
    desc.volume = volume;
    desc.loop = loop;
    Voice voice = VoiceOf(desc);
    Refresh(voice);
    ++_started;
    if (loop) ++_looping;
    const SoundHandle sound = _voices.Insert(std::move(voice));
    // Comes last, since the output may answer at once by calling StartClip, which has to find the
    // voice by its handle.
    RequestClip(sound, *_voices.Find(sound));
    return sound;
}

SoundHandle AudioSystem::PlaySound(std::shared_ptr<const SoundData> data, const SoundDesc& desc) {
    if (!data) throw ArgumentNullError("data");
    Voice voice = VoiceOf(desc);
    voice.data = std::move(data);
    return Start(std::move(voice), nullptr);
}

SoundHandle AudioSystem::PlayMusic(std::unique_ptr<MusicStream> stream, const SoundDesc& desc) {
    if (!stream) throw ArgumentNullError("stream");
    Voice voice = VoiceOf(desc);
    voice.music = true;
    voice.pitch = 1.0f;
    return Start(std::move(voice), std::move(stream));
}

SoundHandle AudioSystem::Start(Voice voice, std::unique_ptr<MusicStream> stream) {
    Refresh(voice);
    // Inserted first because the output is given the handle along with the voice.
    const SoundHandle sound = _voices.Insert(std::move(voice));
    Voice& started = *_voices.Find(sound);
    if (!StartOutput(sound, started, std::move(stream))) {
        if (!_warnedOfNoRoom)
            log::Warning(nullptr,
                         "The audio output has no room for another sound; {} is not played, nor are "
                         "others while it is full.",
                         EscapeForDisplay(Quoted(started.clip)));
        _warnedOfNoRoom = true;
        // Erased directly, not through EndVoice: the voice has not been counted yet, so for a
        // looping one Forget would take off _looping what was never added.
        _voices.Erase(sound);
        return {};
    }
    ++_started;
    if (started.loop) ++_looping;
    return sound;
}

void AudioSystem::StartClip(SoundHandle sound, std::shared_ptr<const SoundData> data) {
    Voice* voice = _voices.Find(sound);
    // The sound may have been stopped while its samples were loading; they are then dropped.
    if (!voice) return;
    voice->data = std::move(data);
    // Play has already counted this voice, so here it must go through EndVoice.
    if (!StartOutput(sound, *voice, nullptr)) EndVoice(sound);
}

void AudioSystem::Stop(SoundHandle sound) {
    EndVoice(sound);
}

void AudioSystem::EndVoice(SoundHandle sound) {
    Voice* voice = _voices.Find(sound);
    if (!voice) return;
    Forget(*voice);
    _voices.Erase(sound);
}

// Must run once for a voice, before it is erased; a second call would lower _looping twice for a
// looping one.
void AudioSystem::Forget(Voice& voice) {
    StopOutput(voice);
    if (voice.loop) --_looping;
}

void AudioSystem::SetVolume(SoundHandle sound, float volume) {
    if (Voice* voice = _voices.Find(sound)) {
        voice->volume = ClampedVolume(volume);
        Refresh(*voice);
    }
}

void AudioSystem::SetPaused(SoundHandle sound, bool paused) {
    if (Voice* voice = _voices.Find(sound)) {
        voice->paused = paused;
        Refresh(*voice);
    }
}

void AudioSystem::SetPitch(SoundHandle sound, float pitch) {
    if (Voice* voice = _voices.Find(sound); voice && !voice->music) {
        voice->pitch = ClampedPitch(pitch);
        Refresh(*voice);
    }
}

void AudioSystem::SetGroup(SoundHandle sound, AudioGroup group) {
    CheckAudioGroup(group);
    if (Voice* voice = _voices.Find(sound)) {
        voice->group = group;
        Refresh(*voice);
    }
}

void AudioSystem::SetGroupVolumeDb(AudioGroup group, float decibels) {
    _groups.SetVolumeDb(group, decibels);
    RefreshAll();
}

void AudioSystem::SetMutedLevelDb(float decibels) {
    _groups.SetMutedLevelDb(decibels);
    RefreshAll();
}

float AudioSystem::GainOf(const Voice& voice) const {
    return voice.running ? voice.volume * _groups.GainOf(voice.group) : 0.0f;
}

void AudioSystem::Refresh(Voice& voice) {
    // With the game frozen, an unpaused Effects voice stops running while a Music voice goes on.
    // The owner's paused flag is left alone, so the end of a freeze does not undo a pause.
    voice.running = !voice.paused && !_inBackground && !(_frozen && PausesWhileFrozen(voice.group));
    // A voice not inserted yet has no output to tell.
    if (voice.channel >= 0) UpdateOutput(voice);
}

void AudioSystem::RefreshAll() {
    _voices.ForEach([this](Voice& voice) { Refresh(voice); });
}

void AudioSystem::LookAtTimeScale(World& world) {
    const bool frozen = world.Time().timeScale == 0.0;
    if (frozen == _frozen) return;
    _frozen = frozen;
    RefreshAll();
}

void AudioSystem::OnFrameStart(World& world) {
    // Comes before the pump, so the output works with running flags that match the current time
    // scale.
    LookAtTimeScale(world);
    PumpOutput(world, false);
}

void AudioSystem::OnFrameEnd(World& world) {
    LookAtTimeScale(world);
    PumpOutput(world, true);
}

void AudioSystem::OnPause(World& /*world*/, bool paused) {
    _inBackground = paused;
    RefreshAll();
}

} // namespace rl
