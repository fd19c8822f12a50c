#pragma once
// The audio of a world without a sound device: it plays nothing, only keeps what it was asked to
// play, so that tests can check what the game asks of the audio (sounds started, their volumes,
// looping sounds left playing). Without clip lengths a sound that does not loop lasts until the end
// of the frame it started in.

#include "engine/core/slot_map.h"
#include "engine/scene/engine_system.h"
#include "platform/audio.h"

#include <cstddef>
#include <string>

namespace rl {

class HeadlessAudio final : public IEngineSystem, public IAudio {
public:
    struct Sound {
        std::string clip;
        float volume = 1.0f;
        bool loop = false;
    };

    std::string Name() const override { return "Audio"; }

    SoundHandle Play(std::string_view clip, float volume, bool loop) override;
    void Stop(SoundHandle sound) override;
    void SetVolume(SoundHandle sound, float volume) override;

    // Sounds that do not loop end here.
    void OnFrameEnd(World& world) override;

    // The sound if it is playing, else null.
    const Sound* Find(SoundHandle sound) const { return _sounds.Find(sound); }
    std::size_t PlayingCount() const { return _sounds.Size(); }
    // The looping ones: what a component holds until it stops them.
    std::size_t LoopingCount() const { return _looping; }
    // Every Play so far.
    std::size_t StartedCount() const { return _started; }

private:
    SlotMap<SoundHandle, Sound> _sounds;
    std::size_t _looping = 0;
    std::size_t _started = 0;
};

} // namespace rl
