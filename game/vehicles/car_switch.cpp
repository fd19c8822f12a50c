/*
 * Owns the slot's body and replaces it. A request walks the types, filters them by ownership and
 * expectation, and searches a spot for each one left; the first success leaves its position in
 * _spawnPosition, which ActivateCar then uses to make the body. Listeners are told last, when the
 * new body can already be read.
 */
#include "game/vehicles/car_switch.h"

#include "engine/core/errors.h"
#include "engine/scene/world.h"
#include "game/vehicles/car_switch_valid_position_locator.h"

#include <algorithm>

namespace rl {

void CarSwitch::Reflect(TypeBuilder<CarSwitch>& t) {
    t.Base<Component>()
        .Construct<Ref<INextLevelIndexProvider>>(&CarSwitch::Construct)
        .Construct<Ref<CarConfigList>, Ref<ICarSkinStorage>, Ref<CarSwitchValidPositionLocator>>(
            &CarSwitch::Construct)
        .Field("_expectation", &CarSwitch::_expectation)
        .Field("_rotation", &CarSwitch::_rotation)
        .CheckLoaded(&CarSwitch::CheckLoaded);
}

void CarSwitch::Construct(Ref<CarConfigList> configs, Ref<ICarSkinStorage> carSkinStorage,
                          Ref<CarSwitchValidPositionLocator> positionLocator) {
    _configs = configs;
    _carSkinStorage = carSkinStorage;
    _positionLocator = positionLocator;
}

IEntity* CarSwitch::Car() {
    // An inactive slot is ruled out here and a disabled switch inside ActivateCar; either way _car
    // stays null and a later call tries again.
    if (!_car && GetGameObject().ActiveInHierarchy()) {
        const int index = NextInitialCarIndex;
        NextInitialCarIndex = 0;
        ActivateCar(index);
    }
    return _car.Get();
}

bool CarSwitch::AtLeastTwoCarsAreOwned() {
    int owned = 0;
    for (const Ref<CarConfig>& car : *_configs)
        if (_carSkinStorage->IsOwned(car.Get()) && ++owned > 1) return true;
    return false;
}

const Template& CarSwitch::BodyTemplate(const CarConfig& car) const {
    const int skin = _carSkinStorage->GetActiveSkinIndex(&car);
    const Template* body =
        car.Skins().empty() ? nullptr : car.Skins()[static_cast<std::size_t>(skin)].Template.Get();
    if (!body)
        throw InvalidOperationError(
            car.Name() + ": /fields/_skins/" + std::to_string(skin) +
            "/Template: the skin has no vehicle template (loaded) to make a body of.");
    return *body;
}

void CarSwitch::TryActivateNext() {
    if (!Enabled()) return;
    const int count = _configs->Count();
    const CarConfig* expected = nullptr;
    const bool expects = _expectation->TryGetExpectedCar(expected);
    // Starts one past the current type and ends on it: with 3 types and _carIndex 1 the candidates
    // are 2, 0, 1. The current type can therefore be chosen again, when no other qualifies or when
    // it is the expected one.
    for (int i = 0; i < count; ++i) {
        // Never negative, even after ActivateCar was given a negative index.
        const int candidate = ((_carIndex + i + 1) % count + count) % count;
        const CarConfig& car = (*_configs)[candidate];
        if (!_carSkinStorage->IsOwned(&car)) continue;
        if (expects && expected != &car) continue;
        // Kept as the last filter because the search overwrites _spawnPosition; ActivateCar must
        // follow directly, while the position still belongs to this candidate.
        if (!TrySetupValidPosition(candidate)) continue;
        ActivateCar(candidate);
        return;
    }
    // An expected type that is owned but found no room reports NoFreeSpot, as does a failure with
    // nothing expected.
    OnNoValidLocationFound(expects && !_carSkinStorage->IsOwned(expected)
                               ? NoValidLocationReason::ExpectedCarNotOwned
                               : NoValidLocationReason::NoFreeSpot);
}

bool CarSwitch::TrySetupValidPosition(int carIndex) {
    glm::vec3 found{0.0f};
    const bool succeeded = _positionLocator->FindValidPosition(found, carIndex);
    _spawnPosition = found;
    return succeeded;
}

void CarSwitch::ActivateCar(int activeCarIndex) {
    if (!Enabled()) return;
    const int count = _configs->Count();
    if (count == 0)
        throw InvalidOperationError(_configs->Name() +
                                    ": /fields/_carConfigs: the list has no vehicle type.");
    // The remainder keeps its sign: with 3 types, 4 becomes 1, while -1 stays -1 in _carIndex and
    // the clamp below picks type 0 for the body.
    _carIndex = activeCarIndex % count;
    const int index = std::clamp(_carIndex, 0, count - 1);
    // Everything that can fail comes before the old body goes.
    const Template& body = BodyTemplate((*_configs)[index]);
    if (!body.PrototypeRoot().GetComponent<EntityBase>())
        throw InvalidOperationError(body.Name() +
                                    ": the vehicle template's root has no entity (CachedEntity).");
    if (_car) GetWorld().Destroy(_car->GetGameObject());
    _activeCarIndex = index;
    GameObject& made =
        body.Instantiate(GetWorld(), GetGameObject().GetScene(), {_spawnPosition, _rotation, nullptr});
    _car = RefTo(*made.GetComponent<EntityBase>());
    // Must come after _car is set: the proxies' handlers look up the new body's parts through it
    // straight away.
    _activeCarChanged.Raise();
    if (_nextLevelProvider->NextLevelIndex() > 0) IsActivated = true;
}

void CarSwitch::OnNoValidLocationFound(NoValidLocationReason reason) {
    _noValidLocationFound.Raise(*this, NoValidLocationArgs{reason});
}

void CarSwitch::Disable() {
    // Disabled before the event, so that a listener already sees the switch as off.
    SetEnabled(false);
    _disabled.Raise();
}

} // namespace rl
