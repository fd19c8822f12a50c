/*
 * Takes checked slices of a byte buffer and builds integers from them; number reads go through the
 * same bounds check as slices.
 */
#include "engine/assets/import/file_bytes.h"

#include <string>

namespace rl {

std::span<const uint8_t> FileBytes::Span(uint64_t offset, uint64_t count, std::string_view what) const {
    if (!Holds(offset, count))
        throw ImportError("expected " + std::string(what) + " at bytes " + std::to_string(offset) + " to " +
                          std::to_string(offset + count) + ", found the end of " + std::string(_whole) +
                          " at byte " + std::to_string(_bytes.size()));
    return _bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
}

uint64_t FileBytes::Unsigned(uint64_t offset, std::size_t size, bool bigEndian, std::string_view what) const {
    std::span<const uint8_t> bytes = Span(offset, size, what);
    uint64_t value = 0;
    // The most significant byte is placed first: 0x12 0x34 gives 0x1234 big-endian and 0x3412
    // little-endian, where the last byte leads.
    for (std::size_t i = 0; i < size; ++i)
        value |= uint64_t(bytes[bigEndian ? i : size - 1 - i]) << (8 * (size - 1 - i));
    return value;
}

} // namespace rl
