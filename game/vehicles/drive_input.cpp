/*
 * Turns a stick position into a drive command, keeping no state between calls. The multiplier
 * scales the drive only, not the height.
 */
#include "game/vehicles/drive_input.h"

#include "game/vehicles/vector_conventions.h"

#include <cmath>

namespace rl {

DriveCommand DriveCommandForJoystick(glm::vec2 joystick, float multiplier, const Curve& carHeight) {
    if (!std::isfinite(joystick.x) || !std::isfinite(joystick.y)) return {};
    const float length = glm::length(joystick);
    if (length > 1.0f) joystick /= length;

    DriveCommand command;
    const glm::vec2 scaled = joystick * multiplier;
    // With a multiplier of 1, (0.4, 0.8) drives at 0.4, while (0.6, 0.8) drives at its full
    // length, 1.
    if (std::fabs(joystick.x) <= kSpeedDeadZone)
        command.movementDirection = scaled.x;
    else
        command.movementDirection = SignOrZero(joystick.x) * glm::length(scaled);
    command.height = carHeight.Evaluate((joystick.y + 1.0f) * 0.5f);
    return command;
}

} // namespace rl
