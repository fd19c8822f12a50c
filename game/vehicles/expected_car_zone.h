#pragma once
// A stretch of track made for one vehicle type: a trigger volume that helps the slot's vehicle
// while it is of the expected type and hinders it otherwise, every physics step it is inside. The
// kinds (game/interaction) say how; this base keeps which vehicle colliders are inside, and tells
// the slot's CarExpectation when the vehicle enters and leaves, so that a tap on the switch goes
// straight to the expected type.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/physics/collision.h"
#include "engine/scene/component.h"
#include "game/vehicles/car_config.h"

#include <vector>

namespace rl {

class CarSwitch;
class Collider;

class ExpectedCarZone : public Component, public PhysicsCallbacks {
public:
    // Vehicle colliders carry this tag; nothing else counts as being inside.
    static constexpr const char* kCarTag = "Car";

    void Construct(Ref<CarSwitch> carSwitch) { _carSwitch = carSwitch; }

    const CarConfig* ExpectedCar() const { return _expectedCar.Get(); }
    CarSwitch& Switch() const;
    // Some collider of the slot's current vehicle is inside the volume.
    bool Inside() const { return !_inside.empty(); }
    // Zones enabled now, on every track: a level without any needs no switch hint.
    static int Count() { return _count; }

    void CheckLoaded(std::vector<ContentProblem>& problems) {
        if (!_expectedCar)
            problems.push_back({"/_expectedCar", "expected the vehicle type the zone expects, found none"});
    }

    static void Reflect(TypeBuilder<ExpectedCarZone>& t);

protected:
    // Each physics step the vehicle is inside, one of the two, by the switch's current type.
    virtual void OnExpected() = 0;
    virtual void OnUnexpected() = 0;
    // Accelerates every part of the slot's current body alike, whatever its mass.
    void AccelerateCar(glm::vec3 acceleration) const;

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    // The body was replaced: the old one's colliders never report leaving, and the new one's
    // report entering on the next step if it stands in the volume.
    void OnActiveCarChanged();

    Ref<CarConfig> _expectedCar;
    Ref<CarSwitch> _carSwitch;
    Ref<CarSwitch> _subscribedTo;
    bool _counted = false;
    std::vector<Ref<Collider>> _inside;
    static inline int _count = 0;
};

} // namespace rl
