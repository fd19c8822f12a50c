#pragma once
// The audio on SDL2_mixer: each sound plays on a mixer channel of its own, whose samples our effect
// (Mix_RegisterEffect) renders: the clip resampled for its pitch (SDL2_mixer has none), or music
// that the main thread decoded into a ring (stream_feeder.h), at the sound's gain. The effect runs
// on SDL's audio thread; it reads only what the main thread published before the channel started
// and atomics, and reports a sound that reached its end through the queue of audio_events.h, which
// the main thread drains at the start and end of each frame. SDL stays behind this header.
//
// SDL_AUDIODRIVER picks the driver: "dummy" mixes in real time without a device, which is how tests
// and CI run the whole mixing path.

#include "engine/audio/audio_system.h"
#include "engine/core/async_load.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

namespace rl {

class World;

// No audio device could be opened; the message says why.
class AudioDeviceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SdlMixerAudio final : public AudioSystem {
public:
    // Sounds that can play at once.
    static constexpr int kChannels = 32;

    // Opens the output device; AudioDeviceError when none opens, InvalidOperationError while
    // another SdlMixerAudio has it. Clips played by path are read from the world's content folder.
    explicit SdlMixerAudio(World& world);
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    // Frames per second of the output.
    int OutputRate() const;
    // Output frames of the sound the audio thread has rendered so far; 0 for one that has ended.
    uint64_t RenderedFrames(SoundHandle sound) const;
    // The loudest sample of the last buffer the device was given, 0 to 1: a meter of what is heard.
    float OutputPeak() const;
    // Endings the audio thread has reported and the main thread not yet drained.
    std::size_t PendingEvents() const;

protected:
    bool StartOutput(SoundHandle sound, Voice& voice, std::unique_ptr<MusicStream> stream) override;
    void StopOutput(Voice& voice) override;
    void UpdateOutput(const Voice& voice) override;
    void RequestClip(SoundHandle sound, Voice& voice) override;
    // Drains the audio thread's events; at the frame's end also tops up the music.
    void PumpOutput(World& world, bool frameEnd) override;

private:
    using ClipLoad = LoadHandle<std::shared_ptr<const SoundData>>;
    struct Device;

    void ClipLoaded(SoundHandle sound, const std::string& clip, const ClipLoad& load);
    // Logs once why the clip cannot play; it is not tried again.
    void GiveUpOn(const std::string& clip, const std::string& why);

    World& _world;
    std::unique_ptr<Device> _device;
    // Clips played by path: decoded on the loader thread, then kept.
    std::map<std::string, std::shared_ptr<const SoundData>, std::less<>> _clips;
    std::map<std::string, ClipLoad, std::less<>> _loading;
    std::set<std::string, std::less<>> _unplayable;
};

// The SDL mixer, or when no audio device can be opened the headless audio, with one warning: the
// game plays on without sound.
std::unique_ptr<AudioSystem> OpenAudio(World& world);

} // namespace rl
