/*
 * Looks for room for a body of a given type near the current one. FindValidPosition works out a
 * starting point, picks a test of free space (the one set from outside, or a physics overlap on
 * the layers ObstructionMask resolves) and passes both to FindFreeSpot. CheckLoaded vets the same
 * radius, step and box size in the designer data beforehand.
 */
#include "game/vehicles/car_switch_valid_position_locator.h"

#include "engine/core/errors.h"
#include "engine/physics/physics.h"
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
        .Field("_obstructionLayers", &CarSwitchValidPositionLocator::_obstructionLayers)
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
    // The offset is read from the type's template, so no body has to be built for the search. An
    // origin of (0, 1, 5) with an offset of (0, 0.5, 0) starts the search at (0, 0.5, 5), and the
    // spot found is returned without adding the offset back.
    if (const auto* pivot = body.PrototypeRoot().GetComponent<CarPivotOverride>())
        origin -= pivot->PivotOffset();
    std::function<bool(glm::vec3)> isFree;
    // With a test set from outside the layer names are not resolved, so an unknown name cannot
    // throw on this path.
    if (_freeSpaceTest) {
        isFree = [&](glm::vec3 centre) { return _freeSpaceTest(centre, _halfCheckBoxSize); };
    } else {
        const LayerMask obstructions = ObstructionMask();
        // The mask is captured by value because it is local to this block, while isFree is called
        // after the block has ended.
        isFree = [&, obstructions](glm::vec3 centre) {
            return Physics::OverlapBox(GetWorld(), centre, _halfCheckBoxSize,
                                       glm::quat(1.0f, 0.0f, 0.0f, 0.0f), obstructions)
                .empty();
        };
    }
    const auto found = FindFreeSpot(origin, {_radiusStep, _maxSearchRadius}, isFree);
    if (found) position = *found;
    return found.has_value();
}

// Read at each search: layers are named in the project settings, which only a world with the
// physics knows, not the check of designer data.
LayerMask CarSwitchValidPositionLocator::ObstructionMask() const {
    LayerMask mask;
    for (std::size_t i = 0; i < _obstructionLayers.size(); ++i) {
        const int layer = Physics::NameToLayer(_obstructionLayers[i]);
        // Skipping an unknown name would leave its layer out of the mask, and spots blocked by
        // that layer would pass as free.
        if (layer < 0)
            throw InvalidOperationError(DisplayName() + ": _obstructionLayers/" + std::to_string(i) +
                                        ": the project settings name no layer \"" + _obstructionLayers[i] +
                                        "\".");
        mask = mask | LayerMask::Of(layer);
    }
    return mask;
}

void CarSwitchValidPositionLocator::CheckLoaded(std::vector<ContentProblem>& problems) {
    try {
        // Called only for the ArgumentError it may throw; turning that into a problem lets the box
        // checks below still run.
        FreeSpotRingCount({_radiusStep, _maxSearchRadius});
    } catch (const ArgumentError& e) {
        problems.push_back({"/_radiusStep", std::string("expected a search that ends: ") + e.what()});
    }
    // The negated comparison also catches NaN, which fails every comparison. Zero is accepted.
    for (int axis = 0; axis < 3; ++axis)
        if (!(_halfCheckBoxSize[axis] >= 0.0f))
            problems.push_back(
                {"/_halfCheckBoxSize/" + std::to_string(axis), "expected a half extent of at least 0"});
}

} // namespace rl
