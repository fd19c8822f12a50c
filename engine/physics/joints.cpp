#include "engine/physics/joints.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/world.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string>

namespace rl {
namespace {

float Radians(float degrees) {
    return degrees * glm::pi<float>() / 180.0f;
}

float Degrees(float radians) {
    return radians * 180.0f / glm::pi<float>();
}

} // namespace

// [SECTION] Joint

void Joint::Awake() {
    if (PhysicsScene* scene = PhysicsScene::For(*this, "the joint holds nothing")) scene->Add(*this);
}

void Joint::OnEnable() {
    if (_scene && !_gone) _scene->SetActive(*this, true);
}

void Joint::OnDisable() {
    if (_scene && !_gone) _scene->SetActive(*this, false);
}

void Joint::OnDestroy() {
    if (_scene && !_gone) _scene->Remove(*this);
}

IPhysics* Joint::Physics() const {
    return _scene && !_joint.IsNull() ? &_scene->Physics() : nullptr;
}

void Joint::Rebuild() {
    if (_scene && !_gone) _scene->Make(*this);
}

void Joint::SetConnectedBody(Rigidbody* body) {
    _connectedBody = body ? RefTo(*body) : Ref<Rigidbody>();
    Rebuild();
}

void Joint::SetAnchor(glm::vec3 anchor) {
    if (!std::isfinite(anchor.x) || !std::isfinite(anchor.y) || !std::isfinite(anchor.z))
        throw ArgumentError("Joint.SetAnchor: the anchor is not finite.");
    _anchor = anchor;
    Rebuild();
}

// [SECTION] HingeJoint

void HingeJoint::Configure() {
    IPhysics* physics = Physics();
    if (!physics) return;
    // Designer data arrives without the setters' checks: what is out of range is left off.
    try {
        physics->SetHingeLimits(Handle(), {_useLimits, Radians(_limits.min), Radians(_limits.max)});
    } catch (const ArgumentError&) {
        log::Error(
            this,
            "_limits: expected min up to max within -180 to 180 degrees, found {} to {}; no limits are used",
            _limits.min, _limits.max);
    }
    try {
        physics->SetHingeSpring(
            Handle(), {_useSpring, _spring.spring, _spring.damper, Radians(_spring.targetPosition)});
    } catch (const ArgumentError&) {
        log::Error(this,
                   "_spring: expected a spring and a damper of 0 or more, found {} and {}; no spring is used",
                   _spring.spring, _spring.damper);
    }
    try {
        physics->SetHingeMotor(Handle(), {_useMotor, Radians(_motor.targetVelocity), _motor.force});
    } catch (const ArgumentError&) {
        log::Error(this, "_motor: expected a force of 0 or more, found {}; no motor is used", _motor.force);
    }
}

void HingeJoint::SetAxis(glm::vec3 axis) {
    if (!(glm::dot(axis, axis) > 0.0f) || !std::isfinite(glm::dot(axis, axis)))
        throw ArgumentError("HingeJoint.SetAxis: the axis must have a finite length above 0.");
    _axis = axis;
    Rebuild();
}

void HingeJoint::SetUseLimits(bool use) {
    _useLimits = use;
    if (IPhysics* physics = Physics())
        physics->SetHingeLimits(Handle(), {use, Radians(_limits.min), Radians(_limits.max)});
}

void HingeJoint::SetLimits(JointLimits limits) {
    if (!(limits.min >= -180.0f && limits.min <= limits.max && limits.max <= 180.0f))
        throw ArgumentError("HingeJoint.SetLimits: expected min up to max within -180 to 180 degrees.");
    _limits = limits;
    SetUseLimits(_useLimits);
}

void HingeJoint::SetUseSpring(bool use) {
    _useSpring = use;
    if (IPhysics* physics = Physics())
        physics->SetHingeSpring(Handle(),
                                {use, _spring.spring, _spring.damper, Radians(_spring.targetPosition)});
}

void HingeJoint::SetSpring(JointSpring spring) {
    if (!(spring.spring >= 0.0f) || !(spring.damper >= 0.0f) || !std::isfinite(spring.spring) ||
        !std::isfinite(spring.damper) || !std::isfinite(spring.targetPosition))
        throw ArgumentError("HingeJoint.SetSpring: expected a spring and a damper of 0 or more, all finite.");
    _spring = spring;
    SetUseSpring(_useSpring);
}

void HingeJoint::SetUseMotor(bool use) {
    _useMotor = use;
    if (IPhysics* physics = Physics())
        physics->SetHingeMotor(Handle(), {use, Radians(_motor.targetVelocity), _motor.force});
}

void HingeJoint::SetMotor(JointMotor motor) {
    if (!(motor.force >= 0.0f) || !std::isfinite(motor.force) || !std::isfinite(motor.targetVelocity))
        throw ArgumentError("HingeJoint.SetMotor: expected a force of 0 or more, both finite.");
    _motor = motor;
    SetUseMotor(_useMotor);
}

float HingeJoint::Angle() const {
    IPhysics* physics = Physics();
    return physics ? Degrees(physics->GetHingeAngle(Handle())) : 0.0f;
}

float HingeJoint::Velocity() const {
    IPhysics* physics = Physics();
    return physics ? Degrees(physics->GetHingeVelocity(Handle())) : 0.0f;
}

} // namespace rl
