#pragma once
// How the wheel drive's turning speed follows the player's movement direction, one physics step
// at a time (the CarWheels component applies it to the wheels).

#include "game/vehicles/inversion.h"

namespace rl {

// +1, or -1 when the vehicle lies so that its wheels turning forward would carry it backwards
// (upside down after a roll, or facing back after landing the wrong way): exactly one of Forward
// and Up inverted. Both inverted is half a flip about the side axis, where the wheels are still
// under the player's forward. Right is not used: a vehicle driven sideways stays as it is.
float WheelDriveSense(InversionData inversion);

struct WheelSpeedRates {
    float acceleration = 0.0f; // degrees per second², speeding up or reversing
    float deceleration = 0.0f; // degrees per second², slowing down or stopping
};

// The rate that takes the wheels from `current` to `target` (degrees per second): deceleration
// to stop, acceleration to speed up or to reverse (all the way through 0 to the new direction),
// deceleration to slow down in the same direction.
float WheelSpeedRate(float current, float target, WheelSpeedRates rates);

// `current` moved towards `target` by at most the rate times `stepTime`.
float StepWheelSpeed(float current, float target, WheelSpeedRates rates, float stepTime);

} // namespace rl
