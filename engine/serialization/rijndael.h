#pragma once
// The Rijndael transform of the secure saves: the platform cipher's defaults, a 256-bit key and
// 128-bit blocks (AES-256) in CBC mode with PKCS7 padding. The key is the first 32 bytes of the
// UTF-16LE form of the device's unique identifier. Every encryption draws a fresh random IV and
// puts it in front of the cipher text, so a file can be read back in a later run.

#include "engine/serialization/serialization_error.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace rl {

// Wipes itself when it goes, so the key does not linger in freed memory.
class RijndaelKey {
public:
    static constexpr std::size_t kSize = 32;
    // Throws SerializationError when the identifier's UTF-16LE form is shorter than the key or the
    // identifier is not UTF-8.
    static RijndaelKey FromDeviceId(std::string_view deviceId);
    ~RijndaelKey();
    RijndaelKey(const RijndaelKey& other) = default;
    RijndaelKey& operator=(const RijndaelKey& other) = default;

    const unsigned char* Data() const { return _bytes.data(); }

private:
    RijndaelKey() = default;
    std::array<unsigned char, kSize> _bytes{};
};

constexpr std::size_t kRijndaelBlockSize = 16;

// IV (one block) followed by the cipher text.
std::string EncryptRijndael(std::string_view plain, const RijndaelKey& key);
// The same with a given IV, which must never be used twice with one key; a save draws a fresh one.
// This form lets the output be checked against another implementation of the cipher.
std::string EncryptRijndael(std::string_view plain, const RijndaelKey& key,
                            std::span<const unsigned char, kRijndaelBlockSize> iv);
// Throws SerializationError for data too short to hold an IV and a block, not a whole number of
// blocks, or whose padding does not check out (a wrong key, or damage).
std::string DecryptRijndael(std::string_view stored, const RijndaelKey& key);

} // namespace rl
