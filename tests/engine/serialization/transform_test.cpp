// The two stream transforms of the secure saves: Base64 text and the Rijndael cipher.

#include "engine/serialization/base64.h"
#include "engine/serialization/rijndael.h"

#include <gtest/gtest.h>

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
