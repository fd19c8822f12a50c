/*
 * Sums source positions by share; when no source counts, the object stays put.
 */
#include "engine/camera/position_constraint.h"

namespace rl {

void PositionConstraint::LateUpdate() {
    glm::vec3 mean(0.0f);
    const bool any = ForEachCounted([&](const PositionConstraintSource&, const GameObject& source,
                                        float share) { mean += source.Position() * share; });
    // Offset added once, unweighted.
    if (any) GetGameObject().SetPosition(mean + _offset);
}

} // namespace rl
