/*
 * Works out where the motorcycle should point and how hard to turn it there.
 */
#include "game/vehicles/moto_pitch.h"

#include "game/vehicles/blend.h"
#include "game/vehicles/vector_conventions.h"

#include <cmath>

namespace rl {

MotoTarget MotoTargetFor(glm::vec3 previousAxis, float movementDirection, float height) {
    // Tested before the formula, which would turn height 0 into y = -1, a full nose-down aim.
    if (Approximately(height, 0.0f)) return {{0.0f, 0.0f, 1.0f}, false};
    const glm::vec3 aimed{previousAxis.x, 2.0f * height - 1.0f, std::fabs(movementDirection)};
    return {NormalizedOrZero(aimed), true};
}

float MotoPitchAcceleration(glm::vec3 forward, glm::vec3 target, float speed) {
    // Level forward (0, 0, 1) and target (0, 0.707, 0.707) give signs +1 and -1 and strength
    // 0.293, so -0.293 × speed lifts the nose.
    return SignOrZero(forward.z + target.z) * SignOrZero(forward.y - target.y) *
           std::fabs(1.0f - glm::dot(forward, target)) * speed;
}

} // namespace rl
