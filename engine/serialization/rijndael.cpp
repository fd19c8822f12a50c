/*
 * Turns the device id into a 256-bit key and uses it to encrypt and decrypt whole strings in
 * memory through OpenSSL. Both directions go through Run, which is told by a flag which way to
 * work; its callers put the IV in front of the output or take it off the input. Each call makes
 * its own cipher context, so nothing carries over between calls, and failures surface as
 * SerializationError.
 */
#include "engine/serialization/rijndael.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace rl {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext NewContext() {
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) throw SerializationError("cannot make a cipher context");
    return context;
}

// Appends the UTF-16LE code units of one UTF-8 text; the identifier is normally plain ASCII.
std::vector<unsigned char> Utf16Le(std::string_view utf8) {
    std::vector<unsigned char> out;
    auto unit = [&](uint32_t u) {
        out.push_back(static_cast<unsigned char>(u & 0xFF));
        out.push_back(static_cast<unsigned char>(u >> 8));
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int extra = lead < 0x80           ? 0
                          : (lead >> 5) == 0x6  ? 1
                          : (lead >> 4) == 0xE  ? 2
                          : (lead >> 3) == 0x1E ? 3
                                                : -1;
        // Must come before the continuation bytes are read, as it keeps the loop below inside the
        // text: a lead of 0xE2 with one byte after it needs two and is refused.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= utf8.size())
            throw SerializationError("the device id is not UTF-8");
        // The mask strips the length marker from the lead: 0xC3 has one extra byte, so the mask is
        // 0x1F and leaves 3; a following 0xA9 then gives 0xE9.
        uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) throw SerializationError("the device id is not UTF-8");
            code = (code << 6) | (next & 0x3F);
        }
        i += static_cast<std::size_t>(extra) + 1;
        if (code >= 0x10000) {
            // Beyond 16 bits a code point becomes a surrogate pair, high half first: U+1F600
            // leaves 0xF600, which gives 0xD83D and 0xDE00.
            code -= 0x10000;
            unit(0xD800 + (code >> 10));
            unit(0xDC00 + (code & 0x3FF));
        } else {
            unit(code);
        }
    }
    return out;
}

std::string Run(bool encrypt, const unsigned char* iv, std::string_view input, const RijndaelKey& key) {
    CipherContext context = NewContext();
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.Data(), iv, encrypt ? 1 : 0) != 1)
        throw SerializationError("cannot set up the cipher");
    // Padding adds 1 to 16 bytes, so one spare block is enough: 20 bytes encrypt to 32, and 16
    // also to 32. The resize at the end cuts the string to what was really written.
    std::string output(input.size() + kRijndaelBlockSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int length = 0;
    int last = 0;
    // The final call has to follow the update and continues where it stopped; when decrypting, it
    // is the step that checks the padding.
    const bool done =
        EVP_CipherUpdate(context.get(), out, &length, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) == 1 &&
        EVP_CipherFinal_ex(context.get(), out + length, &last) == 1;
    if (!done)
        throw SerializationError(encrypt ? "cannot encrypt"
                                         : "the data does not decrypt with this device's key");
    output.resize(static_cast<std::size_t>(length + last));
    return output;
}

} // namespace

RijndaelKey RijndaelKey::FromDeviceId(std::string_view deviceId) {
    std::vector<unsigned char> units = Utf16Le(deviceId);
    // 32 bytes are 16 UTF-16 units, so an ASCII id needs at least 16 characters; anything after
    // those does not affect the key.
    if (units.size() < kSize) {
        OPENSSL_cleanse(units.data(), units.size());
        throw SerializationError("the device id is too short for a 256-bit key");
    }
    RijndaelKey key;
    std::copy_n(units.begin(), kSize, key._bytes.begin());
    OPENSSL_cleanse(units.data(), units.size());
    return key;
}

RijndaelKey::~RijndaelKey() {
    OPENSSL_cleanse(_bytes.data(), _bytes.size());
}

std::string EncryptRijndael(std::string_view plain, const RijndaelKey& key) {
    std::array<unsigned char, kRijndaelBlockSize> iv{};
    if (RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1)
        throw SerializationError("no random bytes for an IV");
    return EncryptRijndael(plain, key, iv);
}

std::string EncryptRijndael(std::string_view plain, const RijndaelKey& key,
                            std::span<const unsigned char, kRijndaelBlockSize> iv) {
    return std::string(reinterpret_cast<const char*>(iv.data()), iv.size()) +
           Run(true, iv.data(), plain, key);
}

std::string DecryptRijndael(std::string_view stored, const RijndaelKey& key) {
    // Even an empty text encrypts to one full block of padding, so the shortest valid input is 32
    // bytes.
    if (stored.size() < 2 * kRijndaelBlockSize || stored.size() % kRijndaelBlockSize != 0)
        throw SerializationError("the data is not an IV followed by whole cipher blocks");
    const auto* iv = reinterpret_cast<const unsigned char*>(stored.data());
    return Run(false, iv, stored.substr(kRijndaelBlockSize), key);
}

} // namespace rl
