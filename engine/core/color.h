#pragma once
// A colour with straight (not premultiplied) alpha, each channel 0..1.

namespace rl {

struct Color {
    // Opaque white: an unset tint leaves whatever it tints unchanged.
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    friend bool operator==(const Color&, const Color&) = default;
};

} // namespace rl
