/*
 * Chooses the wheels' drive sign and steps their speed towards a target.
 */
#include "game/vehicles/wheel_drive.h"

#include "game/vehicles/blend.h"

#include <cmath>

namespace rl {

float WheelDriveSense(InversionData inversion) {
    return inversion.Forward != inversion.Up ? -1.0f : 1.0f;
}

float WheelSpeedRate(float current, float target, WheelSpeedRates rates) {
    // Comes first, so that a stop uses deceleration whatever the current speed.
    if (Approximately(target, 0.0f)) return rates.deceleration;
    // Opposite signs: from 100 to -50 the product is negative, so acceleration applies though the
    // target is slower.
    const bool reversing = current * target < 0.0f;
    if (reversing || std::fabs(current) < std::fabs(target)) return rates.acceleration;
    return rates.deceleration;
}

float StepWheelSpeed(float current, float target, WheelSpeedRates rates, float stepTime) {
    return MoveTowards(current, target, WheelSpeedRate(current, target, rates) * stepTime);
}

} // namespace rl
