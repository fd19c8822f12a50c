#include "game/vehicles/car_switch_valid_position_locator.h"

#include "engine/core/errors.h"
#include "engine/scene/game_object.h"
#include "game/vehicles/car_pivot_override.h"
#include "game/vehicles/car_switch.h"
#include "game/vehicles/i_composite_rigidbody.h"

#include <cmath>

namespace rl {

void CarSwitchValidPositionLocator::Reflect(TypeBuilder<CarSwitchValidPositionLocator>& t) {
    t.Base<Component>()
        .Construct(&CarSwitchValidPositionLocator::Construct)
        .Field("_maxSearchRadius", &CarSwitchValidPositionLocator::_maxSearchRadius)
        .Field("_radiusStep", &CarSwitchValidPositionLocator::_radiusStep)
        .Field("_halfCheckBoxSize", &CarSwitchValidPositionLocator::_halfCheckBoxSize)
        .CheckLoaded(&CarSwitchValidPositionLocator::CheckLoaded);
}

void CarSwitchValidPositionLocator::Construct(Ref<CarConfigList> carConfigList, Ref<CarSwitch> carSwitch) {
    _carConfigList = carConfigList;
    _carSwitch = carSwitch;
}

bool CarSwitchValidPositionLocator::FindValidPosition(glm::vec3& position, int carIndex) {
    position = glm::vec3(0.0f);
    IEntity* car = _carSwitch->Car();
    glm::vec3 origin = car ? car->Get<ICompositeRigidbody>().PrimaryPosition() : GetGameObject().Position();
    const Template& body = _carSwitch->BodyTemplate((*_carConfigList)[carIndex]);
    if (const auto* pivot = body.PrototypeRoot().GetComponent<CarPivotOverride>())
        origin -= pivot->PivotOffset();
    if (!_freeSpaceTest) throw InvalidOperationError(DisplayName() + " has no way to test for free space.");
    const auto found = FindFreeSpot(origin, {_radiusStep, _maxSearchRadius}, [&](glm::vec3 centre) {
        return _freeSpaceTest(centre, _halfCheckBoxSize);
    });
    if (found) position = *found;
    return found.has_value();
}

void CarSwitchValidPositionLocator::CheckLoaded(std::vector<ContentProblem>& problems) {
    try {
        FreeSpotRingCount({_radiusStep, _maxSearchRadius});
    } catch (const ArgumentError& e) {
        problems.push_back({"/_radiusStep", std::string("expected a search that ends: ") + e.what()});
    }
    for (int axis = 0; axis < 3; ++axis)
        if (!(_halfCheckBoxSize[axis] >= 0.0f))
            problems.push_back(
                {"/_halfCheckBoxSize/" + std::to_string(axis), "expected a half extent of at least 0"});
}

} // namespace rl
