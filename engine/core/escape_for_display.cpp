/*
 * Walks the text once from the front, copying what may be shown and replacing the rest with
 * escapes. ASCII bytes are judged one at a time; a byte from 0x80 up is first decoded as a UTF-8
 * sequence, and the code point then decides between a copy and an escape.
 */
#include "engine/core/escape_for_display.h"

#include <cstdint>

namespace rl {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendByte(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xf];
}

// Writes exactly four hex digits, from the highest down, which is enough because the caller passes
// only code points IsHidden accepts, at most 0x2069.
void AppendCodePoint(std::string& out, uint32_t code) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(code >> shift) & 0xf];
}

bool IsHidden(uint32_t code) {
    return (code >= 0x80 && code <= 0x9f) || code == 0x2028 || code == 0x2029 ||
           (code >= 0x202a && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069);
}

// The length of the well-formed UTF-8 sequence at the start of `text` (its code point in `code`),
// or 0 when it is not one: overlong forms, surrogates and values past U+10FFFF are not.
std::size_t DecodeUtf8(std::string_view text, uint32_t& code) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    uint32_t min = 0;
    // The lead byte gives the length and the first payload bits. 0xc0 and 0xc1 are left out
    // because they could only start overlong forms, and 0xf5 upwards because they would pass
    // U+10FFFF.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1fu;
        min = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0fu;
        min = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07u;
        min = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xc0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3fu);
    }
    // The length alone does not rule out overlong forms: e0 80 80 decodes to 0, below the 0x800 a
    // three-byte sequence must reach.
    if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    return length;
}

} // namespace

std::string EscapeForDisplay(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            uint32_t code = 0;
            const std::size_t length = DecodeUtf8(text.substr(i), code);
            if (length == 0) {
                AppendByte(out, byte);
                // Only the offending byte is consumed, so decoding resumes at the next one and a
                // valid character right after a broken sequence is kept.
                ++i;
            } else {
                if (IsHidden(code))
                    AppendCodePoint(out, code);
                else
                    out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (byte) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20 || byte == 0x7f)
                AppendByte(out, byte);
            else
                out += static_cast<char>(byte);
        }
        ++i;
    }
    return out;
}

// Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) about "literal" + std::string.
std::string Quoted(std::string_view text) {
    std::string quoted(1, '"');
    quoted.append(text);
    quoted += '"';
    return quoted;
}

} // namespace rl
