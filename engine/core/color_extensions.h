#pragma once
// Colour helpers: reading the channels at once and replacing some of them (fading a tint's
// alpha, say), for float colours and 8-bit ones.

#include "engine/core/color.h"

#include <cstdint>
#include <optional>
#include <tuple>

namespace rl {

struct Color32 {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    friend bool operator==(const Color32&, const Color32&) = default;
};

inline std::tuple<float, float, float, float> Deconstruct(Color c) {
    return {c.r, c.g, c.b, c.a};
}
inline std::tuple<uint8_t, uint8_t, uint8_t, uint8_t> Deconstruct(Color32 c) {
    return {c.r, c.g, c.b, c.a};
}

inline Color With(Color c, std::optional<float> r = {}, std::optional<float> g = {},
                  std::optional<float> b = {}, std::optional<float> a = {}) {
    return {r.value_or(c.r), g.value_or(c.g), b.value_or(c.b), a.value_or(c.a)};
}
inline Color32 With(Color32 c, std::optional<uint8_t> r = {}, std::optional<uint8_t> g = {},
                    std::optional<uint8_t> b = {}, std::optional<uint8_t> a = {}) {
    return {r.value_or(c.r), g.value_or(c.g), b.value_or(c.b), a.value_or(c.a)};
}

} // namespace rl
