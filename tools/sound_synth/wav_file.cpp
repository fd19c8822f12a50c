#include "tools/sound_synth/wav_file.h"

#include <string_view>

namespace rl::synth {
namespace {

void Put(std::vector<uint8_t>& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

} // namespace

std::vector<uint8_t> EncodeWav(std::span<const int16_t> samples, int sampleRate, int channels) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    Put(out, "RIFF");
    PutLE(out, 36 + dataBytes, 4);
    Put(out, "WAVE");
    Put(out, "fmt ");
    PutLE(out, 16, 4);
    PutLE(out, 1, 2); // integer PCM
    PutLE(out, uint32_t(channels), 2);
    PutLE(out, uint32_t(sampleRate), 4);
    PutLE(out, uint32_t(sampleRate * channels * 2), 4); // bytes per second
    PutLE(out, uint32_t(channels * 2), 2);              // bytes per frame
    PutLE(out, 16, 2);
    Put(out, "data");
    PutLE(out, dataBytes, 4);
    for (int16_t sample : samples)
        PutLE(out, uint16_t(sample), 2);
    return out;
}

} // namespace rl::synth
