// The two stream transforms of the secure saves: Base64 text and the Rijndael cipher.

#include "engine/serialization/base64.h"
#include "engine/serialization/rijndael.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace rl {
namespace {

TEST(Base64Test, EncodesAndDecodesTheStandardVectors) {
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\xfe", 3), "AP/+"},
    };
    for (const auto& [bytes, text] : vectors) {
        SCOPED_TRACE(text);
        EXPECT_EQ(EncodeBase64(bytes), text);
        EXPECT_EQ(DecodeBase64(text), bytes);
    }
    EXPECT_EQ(DecodeBase64(" Zm9v\r\nYmFy\n"), "foobar") << "white space is skipped";
}

TEST(Base64Test, RefusesTextThatIsNotBase64) {
    for (const char* text : {"Zm9", "Zm9v!A==", "Zg==Zg==", "Z===", "<?xml version=\"1.0\"?>"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(DecodeBase64(text), SerializationError);
    }
}

TEST(RijndaelTest, TheKeyIsTheStartOfTheIdsUtf16LittleEndianForm) {
    struct Case {
        std::string id;
        std::vector<unsigned char> start;
    };
    const std::vector<Case> cases = {
        {"0123456789abcdef0123456789abcdef01234567", {'0', 0, '1', 0, '2', 0}},
        {"\xc3\xa9"
         "0123456789abcdef",
         {0xE9, 0x00, '0', 0}},
        {"\xf0\x9f\x9a\x97"
         "0123456789abcdef",
         {0x3D, 0xD8, 0x97, 0xDE, '0', 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const RijndaelKey key = RijndaelKey::FromDeviceId(c.id);
        EXPECT_EQ(std::vector<unsigned char>(key.Data(), key.Data() + c.start.size()), c.start);
    }
    const RijndaelKey ascii = RijndaelKey::FromDeviceId("0123456789abcdefZZZZ");
    EXPECT_EQ(ascii.Data()[30], 'f') << "32 bytes are 16 characters; the rest is not used";
    EXPECT_EQ(ascii.Data()[31], 0);
    EXPECT_THROW(RijndaelKey::FromDeviceId("0123456789abcde"), SerializationError);
    EXPECT_THROW(RijndaelKey::FromDeviceId("\xc3"
                                           "0123456789abcdef"),
                 SerializationError);
}

TEST(RijndaelTest, ReadsBackWhatItWroteWithAFreshIvEachTime) {
    const RijndaelKey key = RijndaelKey::FromDeviceId("0123456789abcdef0123456789abcdef01234567");
    for (const std::string& plain : {std::string(), std::string("x"), std::string(16, 'b'),
                                     std::string("\0\x01 binary model \xff", 17), std::string(1000, 'z')}) {
        SCOPED_TRACE(plain.size());
        const std::string stored = EncryptRijndael(plain, key);
        EXPECT_EQ(stored.size(), kRijndaelBlockSize + (plain.size() / 16 + 1) * 16)
            << "IV, then PKCS7 blocks";
        EXPECT_EQ(DecryptRijndael(stored, key), plain);
        EXPECT_NE(EncryptRijndael(plain, key).substr(0, 16), stored.substr(0, 16)) << "the IV was reused";
    }
}

std::string FromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return bytes;
}

// Cipher texts made by another implementation, the openssl command-line tool, so that a save
// written by a wrong mode, padding, key layout or IV placement cannot pass by reading itself back.
// For each case, with its ID, IV and PLAIN:
//   key=$(printf "$ID" | iconv -f UTF-8 -t UTF-16LE | head -c 32 | xxd -p -c 64)
//   printf "$PLAIN" | openssl enc -aes-256-cbc -K "$key" -iv "$IV" -nosalt | xxd -p -c 256
// The stored form of a save is the IV followed by that cipher text.
TEST(RijndaelTest, MatchesAnotherImplementationOfTheCipher) {
    struct Case {
        const char* id;
        const char* key;
        const char* iv;
        std::string plain;
        const char* cipher;
    };
    const char* const gameId = "7c1e0a93f4b25d68e0c9a17b3f4d2e6a9b8c0d1e";
    const char* const gameKey = "3700630031006500300061003900330066003400620032003500640036003800";
    const std::vector<Case> cases = {
        // PLAIN='CarsData owned skins: car-0..'
        {gameId, gameKey, "000102030405060708090a0b0c0d0e0f", "CarsData owned skins: car-0..",
         "7fb009fe1e0001e60082158313a30660e579b17ab5dcf12625ee7e09edd9dc35"},
        // PLAIN='AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\x00\x01\x02\xff\xfe\xfd the end': two equal blocks,
        // which only a chained mode turns into different cipher blocks.
        {gameId, gameKey, "f0e1d2c3b4a5968778695a4b3c2d1e0f",
         std::string(32, 'A') + std::string("\0\x01\x02\xff\xfe\xfd the end", 14),
         "2a4a024bd3f153e162f80f50a804c2c20cbab69eabee292eff500d54c23def33"
         "b3b16845661230ac1b3aac9c1d3e415b"},
        // PLAIN='': one block of padding alone.
        {gameId, gameKey, "0f0e0d0c0b0a09080706050403020100", "", "d8f3da17393129a0ce6fcb0e17295d66"},
        // ID='\xc3\xa9\xf0\x9f\x9a\x970123456789abcdef' PLAIN='hello': characters outside ASCII,
        // one of them a surrogate pair.
        {"\xc3\xa9\xf0\x9f\x9a\x97"
         "0123456789abcdef",
         "e9003dd897de3000310032003300340035003600370038003900610062006300",
         "9a8b7c6d5e4f30211203f4e5d6c7b8a9", "hello", "ef98cf38cad62ff4f816526daaf5e3e8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cipher);
        const RijndaelKey key = RijndaelKey::FromDeviceId(c.id);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(key.Data()), RijndaelKey::kSize), FromHex(c.key));
        const std::string ivBytes = FromHex(c.iv);
        std::array<unsigned char, kRijndaelBlockSize> iv{};
        std::copy(ivBytes.begin(), ivBytes.end(), iv.begin());
        const std::string stored = ivBytes + FromHex(c.cipher);
        EXPECT_EQ(EncryptRijndael(c.plain, key, iv), stored);
        EXPECT_EQ(DecryptRijndael(stored, key), c.plain);
    }
}

TEST(RijndaelTest, RefusesDataOfAnotherKeyOrDamaged) {
    const RijndaelKey key = RijndaelKey::FromDeviceId("0123456789abcdef0123456789abcdef01234567");
    const RijndaelKey other = RijndaelKey::FromDeviceId("fedcba9876543210fedcba9876543210fedcba98");
    const std::string stored = EncryptRijndael("the model bytes", key);
    EXPECT_THROW(DecryptRijndael(stored, other), SerializationError);
    EXPECT_THROW(DecryptRijndael(stored.substr(0, 16), key), SerializationError) << "IV alone";
    EXPECT_THROW(DecryptRijndael(stored.substr(0, stored.size() - 1), key), SerializationError)
        << "torn block";
    EXPECT_THROW(DecryptRijndael("", key), SerializationError);
}

} // namespace
} // namespace rl
