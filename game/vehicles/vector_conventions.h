#pragma once
// The one rule the game follows wherever it normalises a vector or takes the sign of a number, so
// that a joystick at rest, a body at rest or a zero axis never turns into NaN and every system
// agrees on what "no direction" means.
//
// - NormalizedOrZero(v): v scaled to length 1, or the zero vector when v has no usable direction:
//   its length is at most kMinNormalizableLength (1e-5), or it is not finite (a NaN or infinite
//   component). A zero vector therefore stays zero, never NaN.
// - SignOrZero(x): +1 for x > 0, -1 for x < 0, and 0 for +0, -0 and NaN. So "no input" gives "no
//   drive", where std::copysign would give a direction to -0.

#include <cmath>
#include <glm/glm.hpp>

namespace rl {

inline constexpr float kMinNormalizableLength = 1e-5f;

template <glm::length_t L>
glm::vec<L, float> NormalizedOrZero(const glm::vec<L, float>& v) {
    const float squaredLength = glm::dot(v, v);
    // Written so that a NaN length fails the test too.
    if (!(squaredLength > kMinNormalizableLength * kMinNormalizableLength) || !std::isfinite(squaredLength))
        return glm::vec<L, float>(0.0f);
    return v / std::sqrt(squaredLength);
}

inline float SignOrZero(float x) {
    if (x > 0.0f) return 1.0f;
    if (x < 0.0f) return -1.0f;
    return 0.0f;
}

} // namespace rl
