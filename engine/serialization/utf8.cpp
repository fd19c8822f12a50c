/*
 * Validates and decodes UTF-8 one sequence at a time. Utf8CodePoint checks nothing itself and
 * relies on a sequence that Utf8SequenceLength has measured and accepted.
 */
#include "engine/serialization/utf8.h"

#include <cstdint>

namespace rl {

std::size_t Utf8SequenceLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80) return 1;
    // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only start overlong forms, so
    // none of them may lead.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || text.size() < length) return 0;
    // Four leads narrow the second byte's range: 0xE0 and 0xF0 to exclude overlong forms, 0xED
    // surrogates, 0xF4 anything past U+10FFFF.
    uint8_t low = 0x80, high = 0xBF;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

char32_t Utf8CodePoint(std::string_view sequence) {
    const auto lead = static_cast<uint8_t>(sequence[0]);
    if (sequence.size() == 1) return lead;
    // For the three bytes E2 82 AC the mask is 0x0F, leaving 2, and the loop builds 0x20AC.
    char32_t code = lead & (0x7F >> sequence.size());
    for (std::size_t i = 1; i < sequence.size(); ++i)
        code = (code << 6) | (static_cast<uint8_t>(sequence[i]) & 0x3F);
    return code;
}

std::optional<std::size_t> FirstInvalidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // Most text of the save files is ASCII, one byte a character.
        if (static_cast<uint8_t>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t step = Utf8SequenceLength(text.substr(i));
        if (step == 0) return i;
        i += step;
    }
    return std::nullopt;
}

} // namespace rl
