/*
 * Keeps time for sounds that nobody hears, ending the finished ones at the frame's end.
 */
#include "engine/audio/headless_audio.h"

#include "engine/scene/world.h"

namespace rl {

void HeadlessAudio::PumpOutput(World& world, bool frameEnd) {
    if (!frameEnd) return;
    const FrameTime& time = world.Time();
    ForEachVoice([&](Voice& voice) {
        if (voice.running) voice.playedSeconds += GroupDeltaTime(time, voice.group) * voice.pitch;
    });
    // Runs after the clocks advance, so a sound can end in this very frame: 48000 frames at 24000
    // Hz are over once playedSeconds reaches 2.
    EndVoicesIf([](const Voice& voice) {
        if (voice.loop) return false;
        if (!voice.data || voice.data->sampleRate <= 0) return true;
        return voice.playedSeconds >= double(voice.data->FrameCount()) / voice.data->sampleRate;
    });
}

} // namespace rl
