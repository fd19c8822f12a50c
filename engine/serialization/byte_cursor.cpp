#include "engine/serialization/byte_cursor.h"

#include "engine/serialization/serialization_error.h"

namespace rl::nrbf {
namespace {

// Length of the well-formed UTF-8 sequence starting at text[0] (no overlongs, no surrogates, at most
// U+10FFFF), or 0 if there is none.
std::size_t Utf8SequenceLength(std::span<const uint8_t> text) {
    uint8_t lead = text[0];
    if (lead < 0x80) return 1;
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || text.size() < length) return 0;
    uint8_t low = 0x80, high = 0xBF;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    if (text[1] < low || text[1] > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (text[i] < 0x80 || text[i] > 0xBF) return 0;
    return length;
}

} // namespace

void ByteCursor::Fail(const std::string& what, std::size_t offset) {
    throw SerializationError(what, offset);
}

void ByteCursor::Need(std::size_t count) const {
    if (count > Remaining())
        Fail("unexpected end of data: " + std::to_string(count) + " more bytes needed, " +
             std::to_string(Remaining()) + " left");
}

uint8_t ByteCursor::Byte() {
    Need(1);
    return _bytes[_offset++];
}

uint64_t ByteCursor::Fixed(int size) {
    Need(static_cast<std::size_t>(size));
    uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= static_cast<uint64_t>(_bytes[_offset + static_cast<std::size_t>(i)]) << (8 * i);
    _offset += static_cast<std::size_t>(size);
    return value;
}

int32_t ByteCursor::Int32() {
    return static_cast<int32_t>(static_cast<uint32_t>(Fixed(4)));
}

std::string ByteCursor::String() {
    std::size_t start = _offset;
    uint32_t length = 0;
    for (int i = 0;; ++i) {
        uint8_t part = Byte();
        // The fifth byte carries bits 28..30 only: lengths stop at 2^31 - 1.
        if (i == 4 && part > 0x07) Fail("string length prefix is too long", start);
        length |= static_cast<uint32_t>(part & 0x7F) << (7 * i);
        if ((part & 0x80) == 0) break;
    }
    if (length > Remaining())
        Fail("string of " + std::to_string(length) + " bytes runs past the end of data", start);
    auto text = _bytes.subspan(_offset, length);
    for (std::size_t i = 0; i < text.size();) {
        std::size_t step = Utf8SequenceLength(text.subspan(i));
        if (step == 0) Fail("string is not valid UTF-8", _offset + i);
        i += step;
    }
    _offset += length;
    return {text.begin(), text.end()};
}

std::string ByteCursor::Char() {
    Need(1);
    std::size_t length = Utf8SequenceLength(_bytes.subspan(_offset));
    if (length == 0) Fail("character is not valid UTF-8");
    std::string text(_bytes.begin() + static_cast<std::ptrdiff_t>(_offset),
                     _bytes.begin() + static_cast<std::ptrdiff_t>(_offset + length));
    _offset += length;
    return text;
}

} // namespace rl::nrbf
