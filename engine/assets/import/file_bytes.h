#pragma once
// Bounded reads of the integers of a binary file. A read that would pass the end of the bytes is an
// ImportError saying what was being read, never a read outside them; offsets are checked without
// overflowing, whatever numbers the file holds.

#include "engine/assets/import/import_error.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace rl {

class FileBytes {
public:
    // `whole` names what the bytes are in messages: "the file", "glyph 12".
    explicit FileBytes(std::span<const uint8_t> bytes, std::string_view whole = "the file")
        : _bytes(bytes)
        , _whole(whole) {}

    std::size_t Size() const { return _bytes.size(); }
    // Whether [offset, offset + count) lies inside the bytes.
    bool Holds(uint64_t offset, uint64_t count) const {
        return offset <= _bytes.size() && count <= _bytes.size() - offset;
    }
    // The bytes [offset, offset + count), or an ImportError about `what`.
    std::span<const uint8_t> Span(uint64_t offset, uint64_t count, std::string_view what) const;

    uint8_t U8(uint64_t offset, std::string_view what) const { return Span(offset, 1, what)[0]; }
    uint16_t U16LE(uint64_t offset, std::string_view what) const {
        return uint16_t(Unsigned(offset, 2, false, what));
    }
    uint32_t U32LE(uint64_t offset, std::string_view what) const {
        return uint32_t(Unsigned(offset, 4, false, what));
    }
    uint16_t U16BE(uint64_t offset, std::string_view what) const {
        return uint16_t(Unsigned(offset, 2, true, what));
    }
    int16_t I16BE(uint64_t offset, std::string_view what) const { return int16_t(U16BE(offset, what)); }
    uint32_t U32BE(uint64_t offset, std::string_view what) const {
        return uint32_t(Unsigned(offset, 4, true, what));
    }

private:
    uint64_t Unsigned(uint64_t offset, std::size_t size, bool bigEndian, std::string_view what) const;

    std::span<const uint8_t> _bytes;
    std::string_view _whole;
};

} // namespace rl
