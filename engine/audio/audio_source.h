#pragma once
// A designer-made sound on an object (platform/audio.h's IAudioSource): a list of clips, the group
// it plays through, whether it loops, and whether it starts as it wakes.
//
//     {"type": "AudioSource", "fields": {"_clips": [{"asset": "sounds/horn.wav"}], "_group": "Effects",
//      "_loop": false, "_playOnAwake": false, "_volume": 1, "_pitch": 1}}
//
// What it holds in the audio is the sound it plays, from the play to its end or to OnDestroy.
// Disabled (or on an inactive object) it pauses that sound and holds its delay, so that a pool
// taking the object in and out makes and frees nothing.
// In a world made without an audio system (a tool's, some tests') it plays nothing, quietly.

#include "engine/assets/import/imported_assets.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "platform/audio.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace rl {

class AudioSystem;

class AudioSource final : public Component, public IAudioSource {
public:
    void PlayClip(std::size_t clip, double delaySeconds) override;
    std::size_t ClipCount() const override { return _clips.size(); }
    void Stop() override;
    void Pause() override;
    void UnPause() override;
    bool IsPlaying() const override;
    bool IsPaused() const override { return _paused; }
    void SetVolume(float volume) override;
    float Volume() const override { return _volume; }
    void SetPitch(float pitch) override;
    float Pitch() const override { return _pitch; }
    void SetGroup(AudioGroup group) override;
    AudioGroup Group() const override { return _group; }
    void SetLoop(bool loop) override { _loop = loop; }
    bool IsLooping() const override { return _loop; }

    // The sound playing, or null (none, or still waiting out a delay).
    SoundHandle PlayingSound() const { return _sound; }

    static void Reflect(TypeBuilder<AudioSource>& t) {
        t.Base<Component>()
            .Implements<IAudioSource>()
            .Field("_clips", &AudioSource::_clips)
            .Field("_group", &AudioSource::_group)
            .Field("_loop", &AudioSource::_loop)
            .Field("_playOnAwake", &AudioSource::_playOnAwake)
            .Field("_volume", &AudioSource::_volume)
            .Field("_pitch", &AudioSource::_pitch);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioSystem* Audio() const;
    void StartClip(std::size_t clip);
    // Whether the sound should be paused in the audio now.
    bool Held() const { return _paused || !IsActiveAndEnabled(); }

    std::vector<Ref<Sound>> _clips;
    AudioGroup _group = AudioGroup::Effects;
    bool _loop = false;
    bool _playOnAwake = false;
    float _volume = 1.0f;
    float _pitch = 1.0f;

    SoundHandle _sound;
    std::optional<std::size_t> _waitingClip; // a play waiting out its delay
    double _delayLeft = 0.0;
    bool _paused = false;
};

} // namespace rl
