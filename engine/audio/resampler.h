#pragma once
// Pitch and sample-rate conversion: SDL2_mixer plays every chunk at the device's rate and has no
// pitch, so each voice is resampled here, by linear interpolation between the two source frames
// around each output frame. The output is always stereo: a mono source goes to both sides.

#include <cstddef>
#include <cstdint>
#include <span>

namespace rl {

// Interleaved 16-bit samples, mono or stereo.
struct SampleView {
    std::span<const int16_t> samples;
    int channels = 1;

    std::size_t Frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
};

// What the resampler reads past the source's last frame.
enum class PastTheEnd {
    Silence, // the sound ends: its last frame fades towards silence and the output stops after it
    Wrap,    // it loops: the first frame follows the last
    Wait,    // more is to come: the output stops before the last frame, which goes with the next ones
};

// Fills `out` (interleaved stereo, out.size() / 2 frames) from `source`, starting `position`
// frames in and moving `step` source frames per output frame (the pitch times the source's rate
// over the output's). Answers how many frames it wrote: all of them, fewer only when the source ran
// out first. `position` is left where the next frame would be read (within the source when it
// wraps).
std::size_t Resample(SampleView source, PastTheEnd end, double step, double& position,
                     std::span<int16_t> out);

// Multiplies interleaved stereo `out` by a gain going linearly from `from` (before the first frame)
// to `to` (at the last), so that a change of volume between two buffers makes no click.
void ApplyGainRamp(std::span<int16_t> out, float from, float to);

} // namespace rl
