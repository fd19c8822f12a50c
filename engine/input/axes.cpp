/*
 * Rescales two-axis input around a dead zone and picks the stronger of two inputs.
 */
#include "engine/input/axes.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace rl {

glm::vec2 DeadZoned(glm::vec2 axes, float deadZone) {
    const float length = glm::length(axes);
    if (length <= deadZone || length == 0.0f) return glm::vec2(0.0f);
    // With a dead zone of 0.15, a length of 0.575 becomes 0.425 / 0.85 = 0.5; lengths over 1 count
    // as 1.
    const float outside = (std::min(length, 1.0f) - deadZone) / (1.0f - deadZone);
    return axes * (outside / length);
}

glm::vec2 Strongest(glm::vec2 a, glm::vec2 b) {
    return glm::length(b) > glm::length(a) ? b : a;
}

} // namespace rl
