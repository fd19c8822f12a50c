#include "game/vehicles/stabilizer_math.h"

#include "game/vehicles/blend.h"
#include "game/vehicles/vector_conventions.h"

namespace rl {

glm::vec3 StabilizerAngularAcceleration(const StabilizerSettings& settings, glm::quat rotation,
                                        glm::vec3 angularVelocity, float multiplier) {
    // Without speed it rights nothing (and the prediction below would divide by 0).
    if (!(settings.speed > 0.0f)) return glm::vec3(0.0f);
    const glm::vec3 current = rotation * settings.axis;
    // Where the axis is after `stability / speed` seconds of the present spin. A body at rest has
    // no spin axis, and its prediction is where it is.
    const float spin = glm::length(angularVelocity);
    const float ahead = spin * settings.stability / settings.speed;
    const glm::vec3 predicted =
        spin > 0.0f ? glm::angleAxis(ahead, angularVelocity / spin) * current : current;
    glm::vec3 torque = glm::cross(predicted, settings.axis);
    if (settings.projectTorque) {
        const glm::vec3 on = NormalizedOrZero(settings.projectTorqueOn);
        torque = on * glm::dot(torque, on);
    }
    return torque * (settings.speed * settings.speed * multiplier);
}

LeanMultiplier LeanMultiplierOf(glm::vec3 bodyUp, glm::vec3 comparedAxis, float maxDot) {
    const float dot = glm::dot(bodyUp, comparedAxis);
    if (dot > maxDot) return {};
    return {true, InverseLerp(maxDot, -1.0f, dot)};
}

} // namespace rl
