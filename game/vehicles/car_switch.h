#pragma once
// The vehicle of one track slot, and its replacement by another type on request. Switching does not
// morph anything: a free spot is searched for next to the old body first (a failed search keeps it),
// then the old body is destroyed and a new one of the new type is made there, from the template of
// that type's active skin.
//
// The player's tap (TryActivateNext) goes straight to the type a track stretch expects, if any, and
// otherwise to the next owned type in list order, the current one coming last. Everything else that
// acts on the slot's vehicle goes through the proxies beside it (car_switch_proxies.h), so that no
// one keeps a body a switch destroys. A disabled switch ignores every request.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/frame/entities/entity.h"
#include "game/frame/listener_list.h"
#include "game/levels/level_progress.h"
#include "game/store/i_car_skin_storage.h"
#include "game/vehicles/car_config.h"
#include "game/vehicles/car_expectation.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace rl {

class CarSwitchValidPositionLocator;

// Why a switch found nowhere to put a vehicle, for the hint the player sees.
enum class NoValidLocationReason {
    NoFreeSpot,          // every candidate's search failed
    ExpectedCarNotOwned, // the stretch expects a type the player does not own
};

struct NoValidLocationArgs {
    NoValidLocationReason reason = NoValidLocationReason::NoFreeSpot;
};

class CarSwitch : public Component {
public:
    // The type index of the very first body; taken (and reset to 0) by that spawn.
    static inline int NextInitialCarIndex = 0;
    // Set whenever a body is made while the level index is above 0; the speed-boost reward reads
    // and clears it.
    static inline bool IsActivated = false;

    void Construct(Ref<INextLevelIndexProvider> nextLevelProvider) { _nextLevelProvider = nextLevelProvider; }
    void Construct(Ref<CarConfigList> configs, Ref<ICarSkinStorage> carSkinStorage,
                   Ref<CarSwitchValidPositionLocator> positionLocator);

    // The current body; the first read makes the initial one (type NextInitialCarIndex, at the
    // spawn position, where the level loader then places it). Null when a disabled switch, or one
    // on a switched-off slot, never had one: a slot the level does not use gets no vehicle.
    IEntity* Car();
    bool HasCar() const { return static_cast<bool>(_car); }
    const CarConfig& GetCarConfig() const { return (*_configs)[_activeCarIndex]; }
    CarConfigList& Configs() const { return *_configs; }
    // Whether the player owns `car` (any skin of it): the switch goes only to owned types.
    bool IsOwned(const CarConfig& car) { return _carSkinStorage->IsOwned(&car); }
    // The switch button shows only when this is true.
    bool AtLeastTwoCarsAreOwned();
    // The template a body of `car` is made from now: that of its active skin.
    const Template& BodyTemplate(const CarConfig& car) const;

    // The player's request.
    void TryActivateNext();
    // Searches a free spot for a body of type `carIndex` and keeps it as the spawn position (zero
    // when it fails).
    bool TrySetupValidPosition(int carIndex);
    // Replaces the body by one of type `activeCarIndex` (taken modulo the count) at the spawn
    // position, without a search.
    void ActivateCar(int activeCarIndex);
    void OnNoValidLocationFound() { OnNoValidLocationFound(NoValidLocationReason::NoFreeSpot); }
    virtual void OnNoValidLocationFound(NoValidLocationReason reason);
    // Ignores every request from now on.
    void Disable();

    CarExpectation& Expectation() const { return *_expectation; }
    int ActiveCarIndex() const { return _activeCarIndex; }
    int CarIndex() const { return _carIndex; }
    glm::vec3 SpawnPosition() const { return _spawnPosition; }
    glm::quat SpawnRotation() const { return _rotation; }

    // After a new body exists.
    ListenerList<>& ActiveCarChanged() { return _activeCarChanged; }
    ListenerList<CarSwitch&, const NoValidLocationArgs&>& NoValidLocationFound() {
        return _noValidLocationFound;
    }
    ListenerList<>& Disabled() { return _disabled; }

    void CheckLoaded(std::vector<ContentProblem>& problems) {
        if (!_expectation)
            problems.push_back({"/_expectation", "expected the slot's CarExpectation, found none"});
    }

    static void Reflect(TypeBuilder<CarSwitch>& t);

private:
    Ref<CarExpectation> _expectation;
    glm::quat _rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Ref<CarConfigList> _configs;
    Ref<ICarSkinStorage> _carSkinStorage;
    Ref<CarSwitchValidPositionLocator> _positionLocator;
    Ref<INextLevelIndexProvider> _nextLevelProvider;
    int _carIndex = 0;
    int _activeCarIndex = 0;
    glm::vec3 _spawnPosition{0.0f};
    Ref<EntityBase> _car;
    ListenerList<> _activeCarChanged;
    ListenerList<CarSwitch&, const NoValidLocationArgs&> _noValidLocationFound;
    ListenerList<> _disabled;
};

} // namespace rl
