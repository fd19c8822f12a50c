/*
 * Keeps the set of tagged colliders inside a trigger volume and reports to the switch's
 * expectation when that set stops or starts being empty. FixedUpdate drops destroyed colliders,
 * then calls OnExpected or OnUnexpected by the current type. Disabling the zone or replacing the
 * body empties the set.
 */
#include "game/vehicles/expected_car_zone.h"

#include "engine/physics/collider.h"
#include "game/frame/global_event_handler.h"
#include "game/vehicles/car_switch.h"
#include "game/vehicles/i_composite_rigidbody.h"

#include <algorithm>

namespace rl {
namespace {

using ChangedHandler = GlobalEventHandlerOf<>;

} // namespace

void ExpectedCarZone::Reflect(TypeBuilder<ExpectedCarZone>& t) {
    t.Base<Component>()
        .Construct(&ExpectedCarZone::Construct)
        .Field("_expectedCar", &ExpectedCarZone::_expectedCar)
        .CheckLoaded(&ExpectedCarZone::CheckLoaded);
}

CarSwitch& ExpectedCarZone::Switch() const {
    return *_carSwitch;
}

void ExpectedCarZone::OnEnable() {
    // Throws naming the type when no switch was injected; such a zone is not counted.
    CarSwitch& carSwitch = *_carSwitch;
    carSwitch.ActiveCarChanged().Add(ChangedHandler::Bind<&ExpectedCarZone::OnActiveCarChanged>(*this));
    // Set only once the subscription is made, so that OnDisable undoes nothing for a zone whose
    // OnEnable threw.
    _subscribedTo = _carSwitch;
    _counted = true;
    ++_count;
}

void ExpectedCarZone::OnDisable() {
    // Contacts end without an exit while the zone is off: what it kept is stale.
    _inside.clear();
    if (_counted) --_count;
    _counted = false;
    if (CarSwitch* carSwitch = _subscribedTo.Get()) {
        carSwitch->ActiveCarChanged().Remove(
            ChangedHandler::Bind<&ExpectedCarZone::OnActiveCarChanged>(*this));
        carSwitch->Expectation().RemoveExpectation(*this);
    }
    _subscribedTo = nullptr;
}

void ExpectedCarZone::FixedUpdate() {
    if (!Inside()) return;
    // A part destroyed inside the volume (a vehicle broken apart) never reports leaving.
    std::erase_if(_inside, [](const Ref<Collider>& c) { return !c; });
    // Dropping the last destroyed collider comes with no exit call, so the expectation is
    // withdrawn here.
    if (!Inside()) {
        _carSwitch->Expectation().RemoveExpectation(*this);
        return;
    }
    // Compares addresses: the type must be the same config object, not one with equal values.
    if (&_carSwitch->GetCarConfig() == ExpectedCar())
        OnExpected();
    else
        OnUnexpected();
}

void ExpectedCarZone::AccelerateCar(glm::vec3 acceleration) const {
    if (IEntity* car = _carSwitch->Car())
        car->Get<ICompositeRigidbody>().AddForce(acceleration, ForceMode::Acceleration);
}

void ExpectedCarZone::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag(kCarTag)) return;
    const bool wasInside = Inside();
    // A collider is kept once even if its entry is reported again.
    if (std::none_of(_inside.begin(), _inside.end(),
                     [&](const Ref<Collider>& c) { return c.Get() == &other; }))
        _inside.push_back(RefTo(other));
    // Only the first collider in announces the vehicle: a chassis followed by two wheels makes one
    // Expect call, and only the last of the three to leave withdraws it.
    if (!wasInside) _carSwitch->Expectation().Expect(*this);
}

void ExpectedCarZone::OnTriggerExit(Collider& other) {
    if (!other.CompareTag(kCarTag)) return;
    const bool wasInside = Inside();
    std::erase_if(_inside, [&](const Ref<Collider>& c) { return c.Get() == &other; });
    // An exit that arrives after the set was emptied finds wasInside false and withdraws nothing.
    if (wasInside && !Inside()) _carSwitch->Expectation().RemoveExpectation(*this);
}

void ExpectedCarZone::OnActiveCarChanged() {
    _inside.clear();
    _carSwitch->Expectation().RemoveExpectation(*this);
}

} // namespace rl
