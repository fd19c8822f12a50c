#include "engine/core/escape.h"

#include <fmt/format.h>

namespace rl {

namespace {

struct CodePoint {
    char32_t value = 0;
    size_t length = 0; // 0: the bytes are not well-formed UTF-8
};

// The code point encoded at the start of text: no overlong forms, surrogates or values past
// U+10FFFF, which terminals and other tools disagree about.
CodePoint DecodeUtf8(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    CodePoint decoded;
    char32_t smallest = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        decoded = {lead & 0x1fu, 2};
        smallest = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        decoded = {lead & 0x0fu, 3};
        smallest = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        decoded = {lead & 0x07u, 4};
        smallest = 0x10000;
    } else {
        return {};
    }
    if (text.size() < decoded.length) return {};
    for (size_t i = 1; i < decoded.length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xc0) != 0x80) return {};
        decoded.value = (decoded.value << 6) | (next & 0x3fu);
    }
    if (decoded.value < smallest || decoded.value > 0x10ffff ||
        (decoded.value >= 0xd800 && decoded.value <= 0xdfff))
        return {};
    return decoded;
}

void AppendHex(std::string& out, std::string_view bytes) {
    for (char byte : bytes)
        out += fmt::format("\\x{:02x}", static_cast<unsigned char>(byte));
}

} // namespace

std::string EscapeForDisplay(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        size_t used = 1;
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            AppendHex(out, text.substr(0, 1));
        } else if (byte < 0x80) {
            out += text[0];
        } else if (const CodePoint decoded = DecodeUtf8(text); decoded.length == 0) {
            AppendHex(out, text.substr(0, 1));
        } else {
            used = decoded.length;
            // C1 controls: some terminals take U+009B as the start of an escape, like ESC [.
            if (decoded.value < 0xa0)
                AppendHex(out, text.substr(0, used));
            else
                out.append(text.substr(0, used));
        }
        text.remove_prefix(used);
    }
    return out;
}

} // namespace rl
