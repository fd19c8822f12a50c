/*
 * Turns source samples into stereo output at another speed, and scales stereo buffers by a moving
 * gain. Resample keeps its place in the caller's `position`, fraction included, so successive
 * buffers join without a seam.
 */
#include "engine/audio/resampler.h"

#include <algorithm>
#include <cmath>

namespace rl {
namespace {

// The channel is capped at the source's last, so a mono source answers for the right side too.
float SampleAt(SampleView source, std::size_t frame, int channel) {
    return source
        .samples[frame * std::size_t(source.channels) + std::size_t(std::min(channel, source.channels - 1))];
}

} // namespace

std::size_t Resample(SampleView source, PastTheEnd end, double step, double& position,
                     std::span<int16_t> out) {
    const std::size_t frames = source.Frames();
    const std::size_t wanted = out.size() / 2;
    // Leaves before the fmod below, which would give NaN for a length of 0.
    if (frames == 0) return 0;
    if (end == PastTheEnd::Wrap) position = std::fmod(std::max(position, 0.0), double(frames));
    std::size_t written = 0;
    for (; written < wanted; ++written) {
        if (position < 0.0) position = 0.0;
        const std::size_t at = static_cast<std::size_t>(position);
        if (end == PastTheEnd::Silence && at >= frames) break;
        // With 10 frames held, output stops at position 9: blending from there needs frame 10.
        if (end == PastTheEnd::Wait && at + 1 >= frames) break;
        const float fraction = static_cast<float>(position - double(at));
        const std::size_t next = at + 1;
        for (int channel = 0; channel < 2; ++channel) {
            const float from = SampleAt(source, at, channel);
            float to = 0.0f; // past the end of a sound that ends
            if (next < frames)
                to = SampleAt(source, next, channel);
            else if (end == PastTheEnd::Wrap)
                to = SampleAt(source, 0, channel);
            // From 100 to 200 at fraction 0.25 gives 125; a blend stays between its two samples,
            // so it fits 16 bits.
            out[written * 2 + std::size_t(channel)] =
                static_cast<int16_t>(std::lrint(from + (to - from) * fraction));
        }
        position += step;
        if (end == PastTheEnd::Wrap && position >= double(frames))
            position = std::fmod(position, double(frames));
    }
    return written;
}

void ApplyGainRamp(std::span<int16_t> out, float from, float to) {
    const std::size_t frames = out.size() / 2;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        // Over 4 frames from 0 to 1 the gains are 0.25, 0.5, 0.75 and 1.
        const float gain = from + (to - from) * float(frame + 1) / float(frames);
        for (std::size_t channel = 0; channel < 2; ++channel) {
            int16_t& sample = out[frame * 2 + channel];
            sample = static_cast<int16_t>(std::clamp(std::lrint(float(sample) * gain), -32768L, 32767L));
        }
    }
}

} // namespace rl
