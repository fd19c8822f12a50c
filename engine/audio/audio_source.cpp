/*
 * Plays one clip at a time from a designer's list through the world's AudioSystem. PlayClip ends
 * the previous sound, then starts the clip at once or leaves it waiting while Update counts its
 * delay down; both ways meet in StartClip, which keeps the handle the other methods act on.
 * Volume, pitch and group are stored here as well as passed on, so they also shape the next sound.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/designer_checks.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"

#include <string>

namespace rl {

AudioSystem* AudioSource::Audio() const {
    return GetWorld().FindSystem<AudioSystem>();
}

void AudioSource::Awake() {
    _group = CheckedGroup(*this, "_group", _group);
    _volume = CheckedVolume(*this, "_volume", _volume);
    _pitch = CheckedPitch(*this, "_pitch", _pitch);
    if (_playOnAwake && !_clips.empty()) Play();
}

// Both arguments are checked before Stop, so a refused call leaves the current sound playing.
void AudioSource::PlayClip(std::size_t clip, double delaySeconds) {
    if (clip >= _clips.size())
        throw ArgumentOutOfRangeError("clip", DisplayName() + ": clip " + std::to_string(clip) +
                                                  " of a list of " + std::to_string(_clips.size()));
    // Written as a negation so that NaN is refused too.
    if (!(delaySeconds >= 0.0))
        throw ArgumentOutOfRangeError("delaySeconds", DisplayName() + ": a delay of " +
                                                          std::to_string(delaySeconds) +
                                                          " seconds; expected 0 or more");
    Stop();
    _paused = false;
    if (delaySeconds > 0.0) {
        _waitingClip = clip;
        _delayLeft = delaySeconds;
    } else {
        StartClip(clip);
    }
}

void AudioSource::StartClip(std::size_t clip) {
    // Cleared before anything can fail, so a missing clip is reported once instead of on every
    // Update.
    _waitingClip.reset();
    const Sound* sound = _clips[clip].Get();
    // A Sound named in a JSON file of its own, not imported, has no samples.
    if (!sound || !sound->SharedData()) {
        log::Warning(this, "clip {} of its list is missing; nothing plays", clip);
        return;
    }
    AudioSystem* audio = Audio();
    if (!audio) return; // a world made without sound (a tool's)
    SoundDesc desc;
    desc.clip = sound->Name();
    desc.group = _group;
    desc.volume = _volume;
    desc.pitch = _pitch;
    desc.loop = _loop;
    // On a disabled object the sound starts paused, and OnEnable lets it run.
    desc.paused = Held();
    _sound = audio->PlaySound(sound->SharedData(), desc);
}

void AudioSource::Update() {
    if (!_waitingClip || _paused) return;
    // Counts in the group's own time. With frames of 0.02 s, a delay of 0.05 goes to 0.03, 0.01,
    // then -0.01, and the clip starts on the third Update.
    _delayLeft -= GroupDeltaTime(GetWorld().Time(), _group);
    if (_delayLeft <= 0.0) StartClip(*_waitingClip);
}

void AudioSource::Stop() {
    _waitingClip.reset();
    if (_sound.IsNull()) return;
    if (AudioSystem* audio = Audio()) audio->Stop(_sound);
    _sound = {};
}

void AudioSource::Pause() {
    _paused = true;
    if (AudioSystem* audio = Audio()) audio->SetPaused(_sound, Held());
}

void AudioSource::UnPause() {
    _paused = false;
    // On a disabled object Held() is still true, so the sound stays paused until OnEnable.
    if (AudioSystem* audio = Audio()) audio->SetPaused(_sound, Held());
}

bool AudioSource::IsPlaying() const {
    if (_paused) return false;
    if (_waitingClip) return true;
    const AudioSystem* audio = _sound.IsNull() ? nullptr : Audio();
    return audio && audio->IsPlaying(_sound);
}

void AudioSource::SetVolume(float volume) {
    _volume = ClampedVolume(volume);
    if (AudioSystem* audio = Audio()) audio->SetVolume(_sound, _volume);
}

void AudioSource::SetPitch(float pitch) {
    _pitch = ClampedPitch(pitch);
    if (AudioSystem* audio = Audio()) audio->SetPitch(_sound, _pitch);
}

void AudioSource::SetGroup(AudioGroup group) {
    CheckAudioGroup(group);
    _group = group;
    if (AudioSystem* audio = Audio()) audio->SetGroup(_sound, _group);
}

void AudioSource::OnEnable() {
    if (AudioSystem* audio = Audio()) audio->SetPaused(_sound, Held());
}

void AudioSource::OnDisable() {
    // True outright, whatever IsActiveAndEnabled says during this call.
    if (AudioSystem* audio = Audio()) audio->SetPaused(_sound, true);
}

void AudioSource::OnDestroy() {
    Stop();
}

} // namespace rl
