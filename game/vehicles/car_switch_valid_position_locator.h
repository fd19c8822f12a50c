#pragma once
// Finds where a new body can go when the switch replaces one: next to the current body's pivot (or,
// with no body, the locator's own position), at the first point of the free-spot search
// (free_spot_search.h) where an upright box of _halfCheckBoxSize holds no collider on the
// obstruction layers (triggers do not count). The search is for the pivot of the skin that will be
// built, the type's active one.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/vehicles/car_config.h"
#include "game/vehicles/free_spot_search.h"

#include <functional>
#include <glm/glm.hpp>
#include <vector>

namespace rl {

class CarSwitch;

class CarSwitchValidPositionLocator final : public Component {
public:
    // Whether a box of these half extents centred there is free.
    using FreeSpaceTest = std::function<bool(glm::vec3 centre, glm::vec3 halfExtents)>;

    void Construct(Ref<CarConfigList> carConfigList, Ref<CarSwitch> carSwitch);

    // The spot for a body of type `carIndex`, or false with `position` zero.
    bool FindValidPosition(glm::vec3& position, int carIndex);

    // Replaces how free space is tested.
    void SetFreeSpaceTest(FreeSpaceTest test) { _freeSpaceTest = std::move(test); }

    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<CarSwitchValidPositionLocator>& t);

private:
    float _maxSearchRadius = 2.0f;
    float _radiusStep = 0.1f;
    glm::vec3 _halfCheckBoxSize{0.0f};
    Ref<CarConfigList> _carConfigList;
    Ref<CarSwitch> _carSwitch;
    FreeSpaceTest _freeSpaceTest;
};

} // namespace rl
