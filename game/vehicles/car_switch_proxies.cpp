/*
 * Carries over to each new body what a plain lookup cannot: the subscription to its height event
 * and the fact that it was activated. Both depend on the switch's ActiveCarChanged, which is
 * raised once the new body is in place.
 */
#include "game/vehicles/car_switch_proxies.h"

namespace rl {
namespace {

// A part of a body as a Ref that reads as null once the component behind it is gone.
template <class T>
Ref<T> PartRef(T& part) {
    // T is an interface, so the id that lets the Ref notice a destroyed component is fetched by
    // casting across to the Object behind it.
    const auto* object = dynamic_cast<const Object*>(&part);
    return Ref<T>(&part, object ? object->Id() : ObjectId{});
}

} // namespace

using HeightHandler = GlobalEventHandlerOf<IHeightController&>;

void CarSwitchHeightController::SetHeight(float height) {
    IHeightController* controller = Wrapped();
    if (controller && controller->Enabled()) controller->SetHeight(height);
}

void CarSwitchHeightController::Start() {
    _carSwitch->ActiveCarChanged().Add(GlobalEventHandler::Bind<&CarSwitchHeightController::Follow>(*this));
    _listensToSwitch = true;
    // A body made before Start raised its event unheard, so it is picked up here.
    Follow();
}

void CarSwitchHeightController::OnDestroy() {
    StopFollowing();
    // The flag covers a component destroyed before its Start ran, which never subscribed.
    if (_listensToSwitch && _carSwitch)
        _carSwitch->ActiveCarChanged().Remove(
            GlobalEventHandler::Bind<&CarSwitchHeightController::Follow>(*this));
}

void CarSwitchHeightController::Follow() {
    IHeightController* current = Wrapped();
    // Following the same controller twice would raise HeightChanged twice for each change.
    if (!current || _followed.Get() == current) return;
    StopFollowing();
    _followed = PartRef(*current);
    _followed->HeightChanged().Add(
        HeightHandler::Bind<&CarSwitchHeightController::OnBodyHeightChanged>(*this));
}

void CarSwitchHeightController::StopFollowing() {
    // When the old body is already destroyed the Ref reads as null, and there is nothing to
    // unsubscribe from.
    if (_followed)
        _followed->HeightChanged().Remove(
            HeightHandler::Bind<&CarSwitchHeightController::OnBodyHeightChanged>(*this));
    _followed = nullptr;
}

void CarSwitchHeightController::OnBodyHeightChanged(IHeightController& sender) {
    if (&sender != _followed.Get()) return;
    _heightChanged.Raise(*this);
}

void CarSwitchActivator::Activate() {
    _activated = true;
    if (IActivator* body = Wrapped()) body->Activate();
}

void CarSwitchActivator::OnEnable() {
    _carSwitch->ActiveCarChanged().Add(
        GlobalEventHandler::Bind<&CarSwitchActivator::OnActiveCarChanged>(*this));
}

void CarSwitchActivator::OnDisable() {
    if (_carSwitch)
        _carSwitch->ActiveCarChanged().Remove(
            GlobalEventHandler::Bind<&CarSwitchActivator::OnActiveCarChanged>(*this));
}

void CarSwitchActivator::OnActiveCarChanged() {
    // Wrapped cannot be null here, since the switch raises this event only after storing the new
    // body.
    if (_activated) Wrapped()->Activate();
}

} // namespace rl
