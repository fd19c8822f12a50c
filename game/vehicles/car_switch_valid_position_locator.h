#pragma once
// Finds where a new body can go when the switch replaces one: next to the current body's pivot (or,
// with no body, the locator's own position), at the first point of the free-spot search
// (free_spot_search.h) where a box of _halfCheckBoxSize along the world's axes overlaps no collider
// on the layers _obstructionLayers names (triggers do not count). The search is for the pivot of the
// skin that will be built, the type's active one.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/physics/physics.h"
#include "engine/scene/component.h"
#include "game/vehicles/car_config.h"
#include "game/vehicles/free_spot_search.h"

#include <functional>
#include <glm/glm.hpp>
#include <string>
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

    // Replaces the physics' box overlap as the test of free space (for a search without colliders).
    void SetFreeSpaceTest(FreeSpaceTest test) { _freeSpaceTest = std::move(test); }

    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<CarSwitchValidPositionLocator>& t);

private:
    LayerMask ObstructionMask() const;

    float _maxSearchRadius = 2.0f;
    float _radiusStep = 0.1f;
    glm::vec3 _halfCheckBoxSize{0.0f};
    std::vector<std::string> _obstructionLayers; // layer names of the project settings
    Ref<CarConfigList> _carConfigList;
    Ref<CarSwitch> _carSwitch;
    FreeSpaceTest _freeSpaceTest;
};

} // namespace rl
