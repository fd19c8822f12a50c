#pragma once
// Blending between designer values. Every blend of the vehicles' moves clamps its fraction to
// 0 .. 1: a height curve that overshoots must not grow wheels past their maximum or bend a hinge
// past its end value.

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <limits>

namespace rl {

inline float Lerp(float from, float to, float t) {
    return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
}
inline glm::vec3 Lerp(glm::vec3 from, glm::vec3 to, float t) {
    return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
}

// Where `value` lies from `from` to `to`, clamped to 0 .. 1; 0 when the two ends are equal.
inline float InverseLerp(float from, float to, float value) {
    if (from == to) return 0.0f;
    return std::clamp((value - from) / (to - from), 0.0f, 1.0f);
}

// `current` moved towards `target` by at most `maxDelta` (a negative one moves nothing).
inline float MoveTowards(float current, float target, float maxDelta) {
    maxDelta = std::max(maxDelta, 0.0f);
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + std::copysign(maxDelta, target - current);
}

// Equal up to float rounding: a stored height read back, or a speed that has reached 0, compares
// equal to what it stands for. Relative for large values, an absolute floor of 8 float epsilons
// near 0.
inline bool Approximately(float a, float b) {
    const float tolerance =
        std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.0f * std::numeric_limits<float>::epsilon());
    return std::fabs(b - a) < tolerance;
}

} // namespace rl
