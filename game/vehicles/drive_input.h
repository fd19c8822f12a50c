#pragma once
// What the player's joystick asks of the current vehicle: a movement direction (-1 .. 1, forward
// positive, 0 no drive) and a height in 0 .. 1 that each vehicle type turns into its own move.
//
// The joystick's x drives, its y sets the height. Near the centre line (|x| at most the dead zone)
// only x drives, so that a mostly vertical drag can change the height without lurching; beyond it
// the whole length of the drag drives, so a diagonal drag runs at full strength.

#include "engine/core/curve.h"

#include <glm/glm.hpp>

namespace rl {

struct DriveCommand {
    float movementDirection = 0.0f;
    float height = 0.0f;

    friend bool operator==(const DriveCommand&, const DriveCommand&) = default;
};

inline constexpr float kSpeedDeadZone = 0.5f;

// The command for a joystick held at `joystick` (each axis -1 .. 1). A stick longer than 1 (a
// keyboard's diagonal (1, 1)) is shortened to length 1 first, so that it drives no faster than a
// drag to the rim. `multiplier` is the speed boost's factor (1 without one); `carHeight` maps the
// stick's y, taken from 0 (bottom) to 1 (top), to the height. Input that is not finite drives
// nothing.
DriveCommand DriveCommandForJoystick(glm::vec2 joystick, float multiplier, const Curve& carHeight);

// The speed-boost offer only makes sense while the vehicle is driving forward.
inline bool CanShowBoost(float movementDirection) {
    return movementDirection > 0.0f;
}

} // namespace rl
