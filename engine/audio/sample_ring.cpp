/*
 * Moves stereo frames between two threads through a fixed buffer and two running counters. Each
 * side stores its own counter with release after copying, and loads the other's with acquire
 * before touching the samples, so neither uses a slot the other is still working on.
 */
#include "engine/audio/sample_ring.h"

#include <algorithm>

namespace rl {

SampleRing::SampleRing(std::size_t capacityFrames)
    : _samples(capacityFrames * 2)
    , _capacity(capacityFrames) {}

std::size_t SampleRing::Room() const {
    // A stale `_read` only makes the room look smaller, never larger.
    const uint64_t held = _written.load(std::memory_order_relaxed) - _read.load(std::memory_order_acquire);
    return _capacity - std::size_t(held);
}

std::size_t SampleRing::Write(std::span<const int16_t> frames) {
    const uint64_t written = _written.load(std::memory_order_relaxed);
    const std::size_t count = std::min(frames.size() / 2, Room());
    for (std::size_t frame = 0; frame < count; ++frame) {
        // The counters keep growing and the remainder picks the slot: with a capacity of 4, frame
        // 6 goes to slot 2.
        const std::size_t at = std::size_t((written + frame) % _capacity) * 2;
        _samples[at] = frames[frame * 2];
        _samples[at + 1] = frames[frame * 2 + 1];
    }
    // Stored after the samples, or the consumer could read slots not yet filled.
    _written.store(written + count, std::memory_order_release);
    return count;
}

std::size_t SampleRing::Read(std::span<int16_t> out) {
    const uint64_t read = _read.load(std::memory_order_relaxed);
    const uint64_t held = _written.load(std::memory_order_acquire) - read;
    const std::size_t count = std::min<std::size_t>(out.size() / 2, std::size_t(held));
    for (std::size_t frame = 0; frame < count; ++frame) {
        const std::size_t at = std::size_t((read + frame) % _capacity) * 2;
        out[frame * 2] = _samples[at];
        out[frame * 2 + 1] = _samples[at + 1];
    }
    _read.store(read + count, std::memory_order_release);
    return count;
}

bool SampleRing::Drained() const {
    // Finished is read first: frames written before Finish are then seen too.
    const bool finished = _finished.load(std::memory_order_acquire);
    return finished && _written.load(std::memory_order_acquire) == _read.load(std::memory_order_relaxed);
}

} // namespace rl
