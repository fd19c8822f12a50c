/*
 * Compares each averaged axis with its world axis by dot product; axes that cancel out to zero
 * length count as inverted, since 0 is below the threshold.
 */
#include "game/vehicles/inversion.h"

#include "engine/scene/game_object.h"

namespace rl {

InversionData InversionOfAxes(glm::vec3 averageRight, glm::vec3 averageUp, glm::vec3 averageForward) {
    return {glm::dot(averageRight, kRight) <= kInvertedDot, glm::dot(averageUp, kUp) <= kInvertedDot,
            glm::dot(averageForward, kForward) <= kInvertedDot};
}

} // namespace rl
