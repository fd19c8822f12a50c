#pragma once
// The righting torque of the stabilisers, on plain vectors: it turns a body's axis back towards a
// world direction, and brakes the turn before it overshoots by aiming with where the axis will be
// a moment from now rather than where it is.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rl {

struct StabilizerSettings {
    glm::vec3 axis{0.0f, 0.0f, 1.0f}; // the body's own axis, and the world direction it is kept on
    float stability = 0.3f;           // how far ahead the turn is predicted (more: calmer, slower)
    float speed = 2.0f;               // how hard it rights (the torque grows with its square)
    bool projectTorque = false;       // keep only the torque about projectTorqueOn
    glm::vec3 projectTorqueOn{1.0f, 0.0f, 0.0f};
};

// The angular acceleration (radians per second² about each world axis) that rights a body turned
// by `rotation` and spinning at `angularVelocity` (radians per second), scaled by `multiplier`.
glm::vec3 StabilizerAngularAcceleration(const StabilizerSettings& settings, glm::quat rotation,
                                        glm::vec3 angularVelocity, float multiplier);

// Whether a body leans far enough from `comparedAxis` to be righted (the dot product of its up axis
// with it at most `maxDot`), and how hard: from 0 at `maxDot` to 1 fully upside down (dot -1).
// A body that does not lean that far is left alone altogether, its spins not braked either.
struct LeanMultiplier {
    bool leaning = false;
    float multiplier = 0.0f;
};
LeanMultiplier LeanMultiplierOf(glm::vec3 bodyUp, glm::vec3 comparedAxis, float maxDot);

} // namespace rl
