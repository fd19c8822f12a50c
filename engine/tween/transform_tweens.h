#pragma once
// Tweens of a game object's placement. Angles are radians, as everywhere in code. Each starts from
// the placement the object has as the tween starts (after its delay); with SetRelative the value
// given is a change from there (a move by, a turn by).

#include "engine/tween/tween.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rl {

class GameObject;

enum class Space : uint8_t { World, Local };

Tween MoveTo(GameObject& object, glm::vec3 position, double duration, Space space = Space::World);
// Through Euler angles (about X, then Y, then Z, as designer data turns), each angle on its own,
// so that angles past a turn are kept: 0 to 4 pi about Y spins twice. The start angles are those
// of the start rotation, each within -pi..pi.
Tween RotateEulerTo(GameObject& object, glm::vec3 radians, double duration, Space space = Space::World);
// Along the shorter arc from the start rotation.
Tween RotateTo(GameObject& object, glm::quat rotation, double duration, Space space = Space::World);
Tween ScaleTo(GameObject& object, glm::vec3 scale, double duration);
// Turns endlessly about `axis` (the object's own, or the world's) at a constant speed, from the
// rotation it had as it started, until killed. A zero axis is an error: no tween is made.
Tween Spin(GameObject& object, glm::vec3 axis, float radiansPerSecond, Space space = Space::Local);

struct ShakeSettings {
    int vibrato = 10; // swings a second
    float randomness =
        90.0f;         // degrees, 0 to 180: how far each swing's direction strays from the last's opposite
    uint32_t seed = 0; // the same seed shakes the same way
};

// Shakes the local rotation about its start by up to `strength` radians about each axis, dying
// away over `duration`, and ends on the start rotation.
Tween ShakeRotation(GameObject& object, double duration, glm::vec3 strength, ShakeSettings settings = {});

} // namespace rl
