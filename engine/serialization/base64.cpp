/*
 * Converts between raw bytes and padded Base64 text with OpenSSL's block functions. Each direction
 * sizes a string for whole groups, lets OpenSSL fill it, then cuts it to the real length. Decoding
 * first drops white space and checks group count and padding, and leaves the alphabet check to
 * OpenSSL.
 */
#include "engine/serialization/base64.h"

#include <openssl/evp.h>

#include <algorithm>

namespace rl {

std::string EncodeBase64(std::string_view bytes) {
    // Every started group of three bytes takes four characters: 4 bytes give 4 * (6 / 3) = 8.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string DecodeBase64(std::string_view text) {
    std::string groups;
    std::copy_if(text.begin(), text.end(), std::back_inserter(groups),
                 [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; });
    if (groups.size() % 4 != 0) throw SerializationError("Base64 text is not a whole number of 4-character groups");
    // Padding may only end the text; inside it the block decoder would read it as data.
    const std::size_t padding = groups.ends_with("==") ? 2 : groups.ends_with("=") ? 1 : 0;
    if (groups.find('=') < groups.size() - padding) throw SerializationError("Base64 text has padding before its end");
    std::string bytes(3 * groups.size() / 4, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                       reinterpret_cast<const unsigned char*>(groups.data()),
                                       static_cast<int>(groups.size()));
    if (length < 0) throw SerializationError("Base64 text has a character outside the alphabet");
    // The decoder counts three bytes per group, padding included: "TQ==" yields 3, less 2, so one
    // byte stays.
    bytes.resize(static_cast<std::size_t>(length) - padding);
    return bytes;
}

} // namespace rl
