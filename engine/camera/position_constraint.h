#pragma once
// Keeps its object at the weighted mean of its sources' positions, plus an offset in the world's
// axes. The rotation is left alone.

#include "engine/camera/constraint.h"
#include "engine/core/type_builder.h"

#include <glm/glm.hpp>

namespace rl {

struct PositionConstraintSource {
    Ref<GameObject> source;
    float weight = 1.0f;
};

class PositionConstraint final : public Constraint<PositionConstraintSource> {
public:
    static void Reflect(TypeBuilder<PositionConstraint>& t) {
        t.Base<Component>()
            .Implements<IConstraint>()
            .ExecutionOrder(kConstraintExecutionOrder)
            .Field<std::vector<PositionConstraintSource>>("_sources", &PositionConstraint::_sources)
            .Field("_offset", &PositionConstraint::_offset);
    }

protected:
    void LateUpdate() override;

private:
    glm::vec3 _offset{0.0f};
};

} // namespace rl
