#include "engine/camera/parent_constraint.h"

namespace rl {

void ParentConstraint::LateUpdate() {
    glm::vec3 position(0.0f);
    glm::vec4 rotation(0.0f); // a weighted sum of quaternions, normalised at the end
    bool first = true;
    glm::quat reference;
    const bool any =
        ForEachCounted([&](const ParentConstraintSource& entry, const GameObject& source, float share) {
            position += glm::vec3(source.LocalToWorld() * glm::vec4(entry.positionOffset, 1.0f)) * share;
            glm::quat asked = source.Rotation() * entry.rotationOffset;
            // q and -q are one rotation: summed against each other they would cancel out.
            if (first)
                reference = asked;
            else if (glm::dot(reference, asked) < 0.0f)
                asked = -asked;
            first = false;
            rotation += glm::vec4(asked.x, asked.y, asked.z, asked.w) * share;
        });
    if (!any) return;
    GameObject& self = GetGameObject();
    self.SetPosition(position);
    self.SetRotation(glm::normalize(glm::quat(rotation.w, rotation.x, rotation.y, rotation.z)));
}

} // namespace rl
