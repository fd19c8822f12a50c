#pragma once
// Stand-ins for the slot's current body, on the slot's fixed scene object: whoever acts on the
// vehicle (input, pads, the camera, the race start) holds these, never a body a switch destroys.
// Each looks its part up through the current body's entity every time it is used. What is written
// through a proxy belongs to the body current then: a new body starts with its own defaults.
//
// A proxy never makes a body: the first one is the level loader's to make, where the level puts
// it, and a slot the level does not use is to have none. Until there is one, a proxy is a no-op
// that reads as a vehicle standing still at the slot, wheels off.

#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/vehicles/car_switch.h"
#include "game/vehicles/i_activator.h"
#include "game/vehicles/i_car_wheels.h"
#include "game/vehicles/i_composite_rigidbody.h"
#include "game/vehicles/i_height_controller.h"

namespace rl {

template <class T>
class CarSwitchProxyComponent : public Component {
public:
    void Construct(Ref<CarSwitch> carSwitch) { _carSwitch = carSwitch; }

    static void Reflect(TypeBuilder<CarSwitchProxyComponent>& t) {
        t.template Base<Component>().Construct(&CarSwitchProxyComponent::Construct);
    }

protected:
    CarSwitchProxyComponent() = default;

    // The current body's part; null while the slot has no body.
    T* Wrapped() const { return _carSwitch->HasCar() ? &_carSwitch->Car()->template Get<T>() : nullptr; }

    Ref<CarSwitch> _carSwitch;
};

class CarSwitchCarWheels final : public CarSwitchProxyComponent<ICarWheels>, public ICarWheels {
public:
    // The current body's wheels, not this component's own state.
    bool Enabled() const override { return Wrapped() && Wrapped()->Enabled(); }
    void SetEnabled(bool enabled) override {
        if (ICarWheels* wheels = Wrapped()) wheels->SetEnabled(enabled);
    }
    float MovementDirection() const override { return Wrapped() ? Wrapped()->MovementDirection() : 0.0f; }
    void SetMovementDirection(float direction) override {
        if (ICarWheels* wheels = Wrapped()) wheels->SetMovementDirection(direction);
    }

    static void Reflect(TypeBuilder<CarSwitchCarWheels>& t) {
        t.Base<CarSwitchProxyComponent<ICarWheels>>().Implements<ICarWheels>();
    }
};

// Without a body it stands for one at the switch's spawn position: no velocity, and the slot's own
// object as its scene object.
class CarSwitchCompositeRigidbody final : public CarSwitchProxyComponent<ICompositeRigidbody>,
                                          public ICompositeRigidbody {
public:
    void AddForce(glm::vec3 force, ForceMode mode) override {
        if (ICompositeRigidbody* body = Wrapped()) body->AddForce(force, mode);
    }
    glm::vec3 Velocity() const override { return Wrapped() ? Wrapped()->Velocity() : glm::vec3(0.0f); }
    glm::vec3 WorldCenterOfMass() const override {
        return Wrapped() ? Wrapped()->WorldCenterOfMass() : _carSwitch->SpawnPosition();
    }
    GameObject& SceneObject() const override {
        return Wrapped() ? Wrapped()->SceneObject() : _carSwitch->GetGameObject();
    }
    glm::vec3 PrimaryPosition() const override {
        return Wrapped() ? Wrapped()->PrimaryPosition() : _carSwitch->SpawnPosition();
    }
    void SetPrimaryPosition(glm::vec3 position) override {
        if (ICompositeRigidbody* body = Wrapped()) body->SetPrimaryPosition(position);
    }
    glm::quat PrimaryRotation() const override {
        return Wrapped() ? Wrapped()->PrimaryRotation() : _carSwitch->SpawnRotation();
    }
    void SetPrimaryRotation(glm::quat rotation) override {
        if (ICompositeRigidbody* body = Wrapped()) body->SetPrimaryRotation(rotation);
    }
    void ClearVelocities() override {
        if (ICompositeRigidbody* body = Wrapped()) body->ClearVelocities();
    }

    static void Reflect(TypeBuilder<CarSwitchCompositeRigidbody>& t) {
        t.Base<CarSwitchProxyComponent<ICompositeRigidbody>>().Implements<ICompositeRigidbody>();
    }
};

// Raises HeightChanged, with itself as the sender, whenever the current body's controller does;
// events of any other body (one being replaced) are passed over.
class CarSwitchHeightController final : public CarSwitchProxyComponent<IHeightController>,
                                        public IHeightController {
public:
    float Height() const override { return Wrapped() ? Wrapped()->Height() : 0.0f; }
    // Only while the body's controller is enabled, as every controller does itself.
    void SetHeight(float height) override;
    bool Enabled() const override { return Wrapped() && Wrapped()->Enabled(); }
    void SetEnabled(bool enabled) override {
        if (IHeightController* controller = Wrapped()) controller->SetEnabled(enabled);
    }
    HeightChangedEvent& HeightChanged() override { return _heightChanged; }

    static void Reflect(TypeBuilder<CarSwitchHeightController>& t) {
        t.Base<CarSwitchProxyComponent<IHeightController>>().Implements<IHeightController>();
    }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // Listens to the current body's controller instead of the one before.
    void Follow();
    void StopFollowing();
    void OnBodyHeightChanged(IHeightController& sender);

    Ref<IHeightController> _followed;
    bool _listensToSwitch = false;
    HeightChangedEvent _heightChanged;
};

// Remembers that the race started for this slot, so that every later body starts at once too,
// the first one included when the race starts before the slot has a body.
class CarSwitchActivator final : public CarSwitchProxyComponent<IActivator>, public IActivator {
public:
    void Activate() override;

    static void Reflect(TypeBuilder<CarSwitchActivator>& t) {
        t.Base<CarSwitchProxyComponent<IActivator>>().Implements<IActivator>();
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnActiveCarChanged();

    bool _activated = false;
};

} // namespace rl
