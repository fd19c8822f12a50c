#pragma once
// The property every fuzz target checks: a SerializationError is the only acceptable way to refuse
// an input, and whatever is accepted must come back unchanged from being encoded and decoded again.
// Any other exception escapes to libFuzzer, which reports it as a finding.

#include "engine/serialization/serialization_error.h"
#include "game/persistence/model_encodings.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <span>

namespace rl::fuzz {

// Answers the decoded value, or nothing when decode refuses the input. Re-decoding is outside the
// try block because a refusal of the encoder's own output is a finding, not a refusal. What comes
// back must be `expected` of the decoded value: the value itself, unless the encoding is known to
// change something.
template <class Input, class Decode, class Encode, class Expected = std::identity>
auto RequireRoundTrip(Input input, Decode decode, Encode encode, Expected expected = {})
    -> std::optional<decltype(decode(input))> {
    std::optional<decltype(decode(input))> decoded;
    try {
        decoded = decode(input);
    } catch (const SerializationError&) {
        return std::nullopt;
    }
    if (decode(encode(*decoded)) != expected(*decoded)) std::abort();
    return decoded;
}

inline void RequireBinaryModelsRoundTrip(std::span<const uint8_t> bytes) {
    RequireRoundTrip(bytes, DecodeBinary<CarsData>, EncodeBinary<CarsData>);
    RequireRoundTrip(bytes, DecodeBinary<ConstructionPlacementModel>,
                     EncodeBinary<ConstructionPlacementModel>);
}

} // namespace rl::fuzz
