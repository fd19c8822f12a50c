#pragma once
// The audio as an engine system: what every output shares (the sounds playing, by handle; the
// groups and their volumes; pausing the Effects group while the game is frozen and everything while
// the application is in the background), over an output that a subclass provides: the SDL mixer
// (sdl_mixer_audio.h) or none (headless_audio.h). The audio components (audio_source.h,
// music_player.h) play through it; the game sees only platform/audio.h.
//
// Main thread only, as every system.

#include "engine/assets/import/sound_import.h"
#include "engine/audio/mixer_groups.h"
#include "engine/core/slot_map.h"
#include "engine/scene/engine_system.h"
#include "platform/audio.h"

#include <cstddef>
#include <memory>
#include <string>

namespace rl {

// How a sound starts.
struct SoundDesc {
    std::string clip; // its content path, as the log and tests name it
    AudioGroup group = AudioGroup::Effects;
    float volume = 1.0f;
    float pitch = 1.0f; // music plays at its own pitch
    bool loop = false;
    bool paused = false; // starts paused, keeping its place for when it is unpaused
};

class AudioSystem : public IEngineSystem, public IAudio {
public:
    struct Voice {
        std::string clip;
        AudioGroup group = AudioGroup::Effects;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool music = false;
        bool paused = false;  // by its owner
        bool running = false; // sounding: paused neither by its owner, nor the frozen game, nor the app
        // The decoded samples; null for music, and for a clip played by path until it is loaded.
        std::shared_ptr<const SoundData> data;
        double playedSeconds = 0.0; // of the clip, at its pitch (the headless audio's clock)
        int channel = -1;           // where the output plays it; -1 while it has no place there
    };

    std::string Name() const override { return "Audio"; }

    // [SECTION] IAudio
    SoundHandle Play(std::string_view clip, float volume, bool loop) override;
    void Stop(SoundHandle sound) override;
    void SetVolume(SoundHandle sound, float volume) override;
    void SetPaused(SoundHandle sound, bool paused) override;
    void SetPitch(SoundHandle sound, float pitch) override;
    void SetGroup(SoundHandle sound, AudioGroup group) override;
    bool IsPlaying(SoundHandle sound) const override { return _voices.Find(sound) != nullptr; }
    void SetGroupVolumeDb(AudioGroup group, float decibels) override;
    float GroupVolumeDb(AudioGroup group) const override { return _groups.VolumeDb(group); }
    void SetMutedLevelDb(float decibels) override;
    float MutedLevelDb() const override { return _groups.MutedLevelDb(); }

    // [SECTION] For the audio components
    // A decoded sound (null data: ArgumentNullError). The null handle when the output has no room
    // for another sound (a warning says so, once).
    SoundHandle PlaySound(std::shared_ptr<const SoundData> data, const SoundDesc& desc);
    // Music, decoded while it plays (null stream: ArgumentNullError); as PlaySound otherwise.
    SoundHandle PlayMusic(std::unique_ptr<MusicStream> stream, const SoundDesc& desc);

    // [SECTION] What is playing
    // The sound if it is playing, else null.
    const Voice* Find(SoundHandle sound) const { return _voices.Find(sound); }
    // What a sound routed as `voice` is is multiplied by now (its volume, its group's and
    // Master's); 0 while it does not run.
    float GainOf(const Voice& voice) const;
    std::size_t PlayingCount() const { return _voices.Size(); }
    // The looping ones: what a component holds until it stops them.
    std::size_t LoopingCount() const { return _looping; }
    // Every sound started so far.
    std::size_t StartedCount() const { return _started; }
    // The time scale was 0 when last looked at.
    bool Frozen() const { return _frozen; }

    // The time scale is looked at here and at the frame's end: a freeze takes effect at the end of
    // the frame it was asked for in at the latest, and a sound started meanwhile starts paused.
    void OnFrameStart(World& world) override;
    void OnFrameEnd(World& world) override;
    // Everything pauses while the application is in the background.
    void OnPause(World& world, bool paused) override;

protected:
    AudioSystem() = default;

    // [SECTION] What an output does
    // Gives a voice just made its place in the output, with its music stream if it is music; false
    // when there is no room.
    virtual bool StartOutput(SoundHandle sound, Voice& voice, std::unique_ptr<MusicStream> stream) = 0;
    // Takes the voice out of the output: it is about to go.
    virtual void StopOutput(Voice& voice) = 0;
    // Its gain (GainOf), pitch or running changed.
    virtual void UpdateOutput(const Voice& voice) = 0;
    // A sound played by path, with no samples: the output may load them (then StartClip) or not.
    virtual void RequestClip(SoundHandle sound, Voice& voice) = 0;
    // After the frame's bookkeeping, at its start and at its end.
    virtual void PumpOutput(World& world, bool frameEnd) = 0;

    // For a clip that was requested: gives it its samples and starts it; it ends when the output has
    // no room.
    void StartClip(SoundHandle sound, std::shared_ptr<const SoundData> data);
    // The sound ends now: its output is stopped and its handle names nothing from here on.
    void EndVoice(SoundHandle sound);
    // The same for every sound for which `over(voice)` is true.
    template <class P>
    void EndVoicesIf(P over) {
        _voices.EraseIf([&](Voice& voice) {
            if (!over(voice)) return false;
            Forget(voice);
            return true;
        });
    }
    template <class F>
    void ForEachVoice(F f) {
        _voices.ForEach(f);
    }
    Voice* FindVoice(SoundHandle sound) { return _voices.Find(sound); }

private:
    SoundHandle Start(Voice voice, std::unique_ptr<MusicStream> stream);
    // Stops the voice's output and its count, before it goes.
    void Forget(Voice& voice);
    // Works out whether the voice runs and tells the output.
    void Refresh(Voice& voice);
    void RefreshAll();
    void LookAtTimeScale(World& world);

    SlotMap<SoundHandle, Voice> _voices;
    MixerGroups _groups;
    std::size_t _looping = 0;
    std::size_t _started = 0;
    bool _frozen = false;
    bool _inBackground = false;
    bool _warnedOfNoRoom = false;
};

} // namespace rl
