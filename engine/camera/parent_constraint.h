#pragma once
// Moves and turns its object as if it were a child of its sources: each source asks for the pose
// its offsets give in the source's own frame (the position offset scaled with the source, as a
// child's is), and the object takes the weighted mean of those poses. Its scale is left alone.

#include "engine/camera/constraint.h"
#include "engine/core/type_builder.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rl {

struct ParentConstraintSource {
    Ref<GameObject> source;
    float weight = 1.0f;
    glm::vec3 positionOffset{0.0f};
    glm::quat rotationOffset{1.0f, 0.0f, 0.0f, 0.0f};
};

class ParentConstraint final : public Constraint<ParentConstraintSource> {
public:
    static void Reflect(TypeBuilder<ParentConstraint>& t) {
        t.Base<Component>()
            .Implements<IConstraint>()
            .ExecutionOrder(kConstraintExecutionOrder)
            .Field<std::vector<ParentConstraintSource>>("_sources", &ParentConstraint::_sources);
    }

protected:
    void LateUpdate() override;
};

} // namespace rl
