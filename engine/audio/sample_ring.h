#pragma once
// Stereo frames handed from the main thread, which decodes and resamples music, to the audio
// thread, which plays them: a single-producer, single-consumer ring without locks, so that the
// audio thread never waits for the main one. The producer's calls come from one thread and the
// consumer's from one other.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace rl {

class SampleRing {
public:
    explicit SampleRing(std::size_t capacityFrames);

    // [SECTION] The producer
    // Frames that can be written now.
    std::size_t Room() const;
    // Writes whole frames of interleaved stereo `frames`, as many as there is room for; answers
    // how many.
    std::size_t Write(std::span<const int16_t> frames);
    // No more frames will come: once the rest are read, the ring is drained.
    void Finish() { _finished.store(true, std::memory_order_release); }

    // [SECTION] The consumer
    // Reads up to out.size() / 2 frames into `out`; answers how many.
    std::size_t Read(std::span<int16_t> out);
    // Finished, and every frame read.
    bool Drained() const;

private:
    std::vector<int16_t> _samples;
    std::size_t _capacity; // frames
    // Frames written and read since the start; the difference is what the ring holds.
    std::atomic<uint64_t> _written{0};
    std::atomic<uint64_t> _read{0};
    std::atomic<bool> _finished{false};
};

} // namespace rl
