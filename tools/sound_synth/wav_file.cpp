#include "tools/sound_synth/wav_file.h"

#include <algorithm>
#include <string_view>

namespace rl::synth {
namespace {

// Writes into a buffer sized once: GCC 12 at -O3 takes a vector grown a byte at a time for an
// overflow (a false -Wstringop-overflow).
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out)
        : _out(out) {}
    void Tag(std::string_view tag) {
        std::copy(tag.begin(), tag.end(), _out.begin() + std::ptrdiff_t(_at));
        _at += tag.size();
    }
    void LittleEndian(uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            _out[_at++] = uint8_t(value >> (8 * i));
    }

private:
    std::vector<uint8_t>& _out;
    std::size_t _at = 0;
};

} // namespace

std::vector<uint8_t> EncodeWav(std::span<const int16_t> samples, int sampleRate, int channels) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out(44 + std::size_t(dataBytes));
    ByteWriter write(out);
    write.Tag("RIFF");
    write.LittleEndian(36 + dataBytes, 4);
    write.Tag("WAVE");
    write.Tag("fmt ");
    write.LittleEndian(16, 4);
    write.LittleEndian(1, 2); // integer PCM
    write.LittleEndian(uint32_t(channels), 2);
    write.LittleEndian(uint32_t(sampleRate), 4);
    write.LittleEndian(uint32_t(sampleRate * channels * 2), 4); // bytes per second
    write.LittleEndian(uint32_t(channels * 2), 2);              // bytes per frame
    write.LittleEndian(16, 2);
    write.Tag("data");
    write.LittleEndian(dataBytes, 4);
    for (int16_t sample : samples)
        write.LittleEndian(uint16_t(sample), 2);
    return out;
}

} // namespace rl::synth
