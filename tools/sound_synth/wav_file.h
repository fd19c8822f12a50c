#pragma once
// A WAV file of 16-bit PCM samples, as the game's importer reads them.

#include <cstdint>
#include <span>
#include <vector>

namespace rl::synth {

// `samples` interleaved when `channels` is 2.
std::vector<uint8_t> EncodeWav(std::span<const int16_t> samples, int sampleRate, int channels);

} // namespace rl::synth
