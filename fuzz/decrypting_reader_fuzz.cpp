// Feeds arbitrary bytes to both transforms of the secure saves, Base64 decoding and Rijndael
// decryption, and what either yields to both binary model decoders, as a secure save is read.
// Anything but a SerializationError is a finding; each transform must also give back what it is
// handed for encoding, and each accepted model must survive being written and read again.

#include "engine/serialization/base64.h"
#include "engine/serialization/rijndael.h"
#include "fuzz/round_trip.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace {

// The seeds in fuzz/corpus/decrypt are encrypted with the key of this identifier.
constexpr std::string_view kDeviceId = "ridgeline-fuzz-device-0000000001";

const rl::RijndaelKey& Key() {
    static const rl::RijndaelKey key = rl::RijndaelKey::FromDeviceId(kDeviceId);
    return key;
}

void RequireModelsRoundTrip(const std::optional<std::string>& plain) {
    if (plain)
        rl::fuzz::RequireBinaryModelsRoundTrip(
            std::span(reinterpret_cast<const uint8_t*>(plain->data()), plain->size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view stored(reinterpret_cast<const char*>(data), size);
    RequireModelsRoundTrip(rl::fuzz::RequireRoundTrip(stored, rl::DecodeBase64, rl::EncodeBase64));
    RequireModelsRoundTrip(rl::fuzz::RequireRoundTrip(
        stored, [](std::string_view s) { return rl::DecryptRijndael(s, Key()); },
        [](std::string_view s) { return rl::EncryptRijndael(s, Key()); }));
    return 0;
}
