#pragma once
// Hand-assembled [MS-NRBF] bytes for tests: each call appends one field in the format's encoding, so a
// fixture reads as one line per record.

#include <cstdint>
#include <string_view>
#include <vector>

namespace rl::nrbf_test {

struct Stream {
    std::vector<uint8_t> Bytes;

    Stream& Byte(uint8_t value) {
        Bytes.push_back(value);
        return *this;
    }
    Stream& I32(int32_t value) {
        for (int i = 0; i < 4; ++i)
            Byte(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
        return *this;
    }
    // Length-prefixed: 7 bits of the byte count per byte, low bits first.
    Stream& Str(std::string_view text) {
        auto length = static_cast<uint32_t>(text.size());
        for (; length >= 0x80; length >>= 7)
            Byte(static_cast<uint8_t>(length | 0x80));
        Byte(static_cast<uint8_t>(length));
        Bytes.insert(Bytes.end(), text.begin(), text.end());
        return *this;
    }
    // Header record: root id, header id -1, version 1.0.
    Stream& Header(int32_t rootId) { return Byte(0x00).I32(rootId).I32(-1).I32(1).I32(0); }
    Stream& Library(int32_t id, std::string_view name) { return Byte(0x0C).I32(id).Str(name); }
};

} // namespace rl::nrbf_test
