#pragma once
// How a force given to a body is applied. Held here until the physics components bring their own.

#include <cstdint>

namespace rl {

enum class ForceMode : uint8_t {
    Force,          // newtons, over the physics step, divided by the mass
    Acceleration,   // metres per second squared, over the step, whatever the mass
    Impulse,        // newton-seconds, at once, divided by the mass
    VelocityChange, // metres per second, added at once, whatever the mass
};

} // namespace rl
