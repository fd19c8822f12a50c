#pragma once
// How two-axis inputs (the floating joystick, a gamepad's stick, the keys) are settled into one.

#include <glm/vec2.hpp>

namespace rl {

// `axes` of length up to 1 with the middle `deadZone` (0 to 1 of the full length) at rest: a
// thumb resting on a stick or a finger on the joystick's centre does not drive. Beyond it the
// length grows from 0 again, so there is no jump at the edge of the dead zone.
glm::vec2 DeadZoned(glm::vec2 axes, float deadZone);

// The longer of the two; `a` on a tie.
glm::vec2 Strongest(glm::vec2 a, glm::vec2 b);

} // namespace rl
