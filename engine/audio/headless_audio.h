#pragma once
// The audio of a world without a sound device: it plays nothing, only keeps what it was asked to
// play, so that tests can check what the game asks of the audio (sounds started, their volumes and
// groups, looping sounds left playing) and the game runs where no device can be opened. A sound
// whose samples it has lasts as long as it would play: its length at its pitch, counted in its
// group's time while it runs. One without a length (music, a clip played by path) that does not
// loop lasts until the end of the frame it started in.

#include "engine/audio/audio_system.h"

namespace rl {

class HeadlessAudio final : public AudioSystem {
protected:
    bool StartOutput(SoundHandle /*sound*/, Voice& /*voice*/,
                     std::unique_ptr<MusicStream> /*stream*/) override {
        return true;
    }
    void StopOutput(Voice& /*voice*/) override {}
    void UpdateOutput(const Voice& /*voice*/) override {}
    void RequestClip(SoundHandle /*sound*/, Voice& /*voice*/) override {}
    // Sounds that are over end at the end of the frame.
    void PumpOutput(World& world, bool frameEnd) override;
};

} // namespace rl
