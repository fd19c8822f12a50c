#pragma once
// The wheel drive of a vehicle body. Every physics step while enabled, the wheels' turning speed
// moves towards the player's movement direction times the full speed, at the acceleration or the
// deceleration (wheel_drive.h), in the sense the vehicle's inversion record gives; the physical
// wheels turn at it and the visual ones are turned to match.
//
// The physical wheels are dynamic bodies on hinges to the chassis, whose colliders grip the
// ground. Each is driven by its hinge's motor: the motor's target velocity is the turning speed
// (times _forwardWheelsMultiplier), and its force, set on the hinge in the template, is the most
// torque the drive gives. So the turn reaches the ground through friction, the chassis feels the
// reaction (the nose lifts under hard acceleration), and a wheel held by an obstacle stalls
// rather than spinning through it, as a wheel turned by hand each step would.
//
// Its component state is its Enabled: the vehicle's activator switches the wheels on at the
// start. Disabled, the motors let go and the wheels roll freely.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/vehicles/i_car_wheels.h"
#include "game/vehicles/inversion.h"
#include "game/vehicles/wheel_drive.h"

#include <glm/glm.hpp>
#include <vector>

namespace rl {

class GameObject;
class HingeJoint;

class CarWheels final : public Component, public ICarWheels, public IInvertible {
public:
    bool Enabled() const override { return Component::Enabled(); }
    void SetEnabled(bool enabled) override { Component::SetEnabled(enabled); }
    float MovementDirection() const override { return _movementDirection; }
    void SetMovementDirection(float direction) override { _movementDirection = direction; }
    InversionData GetInversionData() const override { return _inversion; }
    void SetInversionData(InversionData data) override { _inversion = data; }

    // Degrees per second the wheels turn at now; positive rolls the vehicle forward.
    float CurrentSpeed() const { return _currentSpeed; }
    // The boost upgrade's full speed and rates, in degrees per second and per second².
    void SetRotationSpeedData(float rotationSpeed, float angularAcceleration, float angularDeceleration);
    float RotationSpeed() const { return _wheelRotationSpeed; }
    WheelSpeedRates Rates() const { return {_wheelAngularAcceleration, _wheelAngularDeceleration}; }

    const std::vector<Ref<GameObject>>& ForwardWheels() const { return forwardWheels; }
    const std::vector<Ref<GameObject>>& AnimWheels() const { return animWheels; }

    // At least one physical wheel, each with the hinge that drives it.
    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<CarWheels>& t) {
        t.Base<Component>()
            .Implements<ICarWheels>()
            .Implements<IInvertible>()
            .Field("forwardWheels", &CarWheels::forwardWheels)
            .Field("animWheels", &CarWheels::animWheels)
            .Field("_wheelRotationSpeed", &CarWheels::_wheelRotationSpeed)
            .Field("_wheelAngularAcceleration", &CarWheels::_wheelAngularAcceleration)
            .Field("_wheelAngularDeceleration", &CarWheels::_wheelAngularDeceleration)
            .Field("_forwardWheelsMultiplier", &CarWheels::_forwardWheelsMultiplier)
            .Field("_animWheelsRotationAxis", &CarWheels::_animWheelsRotationAxis)
            .CheckLoaded(&CarWheels::CheckLoaded);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void SetMotors(bool on);

    std::vector<Ref<GameObject>> forwardWheels;
    std::vector<Ref<GameObject>> animWheels;
    float _wheelRotationSpeed = 720.0f;
    float _wheelAngularAcceleration = 720.0f;
    float _wheelAngularDeceleration = 360.0f;
    float _forwardWheelsMultiplier = 1.0f;
    glm::vec3 _animWheelsRotationAxis{1.0f, 0.0f, 0.0f};

    float _movementDirection = 0.0f;
    float _currentSpeed = 0.0f;
    InversionData _inversion;
    std::vector<Ref<HingeJoint>> _hinges; // of the physical wheels, in their order
};

} // namespace rl
