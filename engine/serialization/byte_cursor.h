#pragma once
// Bounded little-endian reading over an untrusted byte span: every read checks the bytes are there,
// and every failure is a SerializationError naming the byte offset. Text is answered as views into
// the span.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rl::nrbf {

class ByteCursor {
public:
    explicit ByteCursor(std::span<const uint8_t> bytes)
        : _bytes(bytes) {}

    std::size_t Offset() const { return _offset; }
    std::size_t Remaining() const { return _bytes.size() - _offset; }

    uint8_t Byte();
    int32_t Int32();
    // size bytes (1, 2, 4 or 8), little-endian, zero-extended.
    uint64_t Fixed(int size);
    // A length-prefixed string: 7-bit encoded byte count, then that many bytes of UTF-8.
    std::string_view String();
    // One UTF-8 encoded character.
    std::string_view Char();

    [[noreturn]] void Fail(const std::string& what) const { Fail(what, _offset); }
    [[noreturn]] static void Fail(const std::string& what, std::size_t offset);

private:
    void Need(std::size_t count) const;

    std::span<const uint8_t> _bytes;
    std::size_t _offset = 0;
};

} // namespace rl::nrbf
