#pragma once
// On the root of a vehicle template whose position is not its root's: the point that is to land
// where the vehicle it replaces stood.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <glm/glm.hpp>
#include <vector>

namespace rl {

class CarPivotOverride final : public Component {
public:
    // The pivot's position minus the root's, in world space.
    glm::vec3 PivotOffset() const { return _pivot->Position() - GetGameObject().Position(); }
    // Where the root goes so that the pivot lands on `position`.
    glm::vec3 GetPositionForPivot(glm::vec3 position) const { return position - PivotOffset(); }

    void CheckLoaded(std::vector<ContentProblem>& problems) {
        if (!_pivot)
            problems.push_back({"/_pivot", "expected the object that is the vehicle's pivot, found none"});
    }

    static void Reflect(TypeBuilder<CarPivotOverride>& t) {
        t.Base<Component>()
            .Field("_pivot", &CarPivotOverride::_pivot)
            .CheckLoaded(&CarPivotOverride::CheckLoaded);
    }

private:
    Ref<GameObject> _pivot;
};

} // namespace rl
