/*
 * Walks forward through a byte span, decoding integers and UTF-8 text at one shared offset. Reads
 * compare their size with what remains before touching the bytes, and failures throw through Fail
 * with an offset. Text is checked but not copied, so a result lasts only as long as the bytes
 * under it.
 */
#include "engine/serialization/byte_cursor.h"

#include "engine/serialization/serialization_error.h"
#include "engine/serialization/utf8.h"

namespace rl::nrbf {
namespace {

std::string_view Text(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

void ByteCursor::Fail(const std::string& what, std::size_t offset) {
    throw SerializationError(what, offset);
}

void ByteCursor::Need(std::size_t count) const {
    // Comparing with the rest, instead of adding count to the offset, cannot overflow.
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
    // Lowest byte first: 34 12 gives 0x34 | 0x12 << 8 = 0x1234. The cast to 64 bits allows shifts
    // up to 56.
    for (int i = 0; i < size; ++i)
        value |= static_cast<uint64_t>(_bytes[_offset + static_cast<std::size_t>(i)]) << (8 * i);
    _offset += static_cast<std::size_t>(size);
    return value;
}

int32_t ByteCursor::Int32() {
    return static_cast<int32_t>(static_cast<uint32_t>(Fixed(4)));
}

std::string_view ByteCursor::String() {
    std::size_t start = _offset;
    uint32_t length = 0;
    for (int i = 0;; ++i) {
        uint8_t part = Byte();
        // The fifth byte carries bits 28..30 only: lengths stop at 2^31 - 1.
        if (i == 4 && part > 0x07) Fail("string length prefix is too long", start);
        // Seven bits per byte, lowest first; a set high bit means another follows. AC 02 gives 44
        // + (2 << 7) = 300.
        length |= static_cast<uint32_t>(part & 0x7F) << (7 * i);
        if ((part & 0x80) == 0) break;
    }
    if (length > Remaining())
        Fail("string of " + std::to_string(length) + " bytes runs past the end of data", start);
    const std::string_view text = Text(_bytes.subspan(_offset, length));
    // _offset still marks the first text byte here, so adding the index gives a position in the
    // whole span.
    if (const std::optional<std::size_t> bad = FirstInvalidUtf8(text))
        Fail("string is not valid UTF-8", _offset + *bad);
    _offset += length;
    return text;
}

std::string_view ByteCursor::Char() {
    Need(1);
    const std::size_t length = Utf8SequenceLength(Text(_bytes.subspan(_offset)));
    if (length == 0) Fail("character is not valid UTF-8");
    const std::string_view text = Text(_bytes.subspan(_offset, length));
    _offset += length;
    return text;
}

} // namespace rl::nrbf
