/*
 * Ties joints to the physics scene and turns hinge settings from designer degrees into the radians
 * the physics works in. A joint joins the scene as it wakes. A new connected body, anchor or axis
 * makes it again through Rebuild, while limits, spring and motor are sent to the existing joint by
 * its handle. Settings are stored first and sent only if that joint exists, so they can be set at
 * any time; Configure sends all three groups from the stored values.
 */
#include "engine/physics/joints.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/value_checks.h"
#include "engine/scene/world.h"

#include <spdlog/fmt/fmt.h>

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

// What is wrong with a hinge's settings, or empty: the setters refuse it, and designer data as it
// loads.
std::string LimitsProblem(JointLimits limits) {
    // Written so that NaN fails too, since comparisons with it are false. Equal ends pass: 30 to
    // 30 is a valid range.
    if (limits.min >= -180.0f && limits.min <= limits.max && limits.max <= 180.0f) return {};
    return fmt::format("expected min up to max within -180 to 180 degrees, found {} to {}", limits.min,
                       limits.max);
}

std::string SpringProblem(JointSpring spring) {
    // The target is an angle and may be negative; the stiffness and damping may not.
    if (AtLeastZeroProblem(spring.spring).empty() && AtLeastZeroProblem(spring.damper).empty() &&
        std::isfinite(spring.targetPosition))
        return {};
    return fmt::format("expected a spring and a damper of 0 or more and a finite target, found {}, {} and {}",
                       spring.spring, spring.damper, spring.targetPosition);
}

std::string MotorProblem(JointMotor motor) {
    // The sign of the speed gives the direction of turning, so just the force has a lower bound.
    if (AtLeastZeroProblem(motor.force).empty() && std::isfinite(motor.targetVelocity)) return {};
    return fmt::format("expected a force of 0 or more and a finite speed, found {} and {}", motor.force,
                       motor.targetVelocity);
}

} // namespace

// [SECTION] Joint

void Joint::Awake() {
    if (PhysicsScene* scene = PhysicsScene::For(*this, "the joint holds nothing")) scene->Add(*this);
}

void Joint::OnEnable() {
    // Once _gone is set, these hooks and Rebuild tell the scene nothing more about the joint.
    if (_scene && !_gone) _scene->SetActive(*this, true);
}

void Joint::OnDisable() {
    if (_scene && !_gone) _scene->SetActive(*this, false);
}

void Joint::OnDestroy() {
    if (_scene && !_gone) _scene->Remove(*this);
}

// Null until the scene has made a joint with a handle. The hinge's setters rely on this to store
// without sending, and its readings to return 0.
IPhysics* Joint::Physics() const {
    return _scene && !_joint.IsNull() ? &_scene->Physics() : nullptr;
}

// IPhysics can change a joint's limits, spring and motor in place, but has no call for its bodies,
// anchor or axis, so a change to those needs a new joint.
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

void HingeJoint::CheckLoaded(std::vector<ContentProblem>& problems) {
    AddProblem(problems, "_limits", LimitsProblem(_limits));
    AddProblem(problems, "_spring", SpringProblem(_spring));
    AddProblem(problems, "_motor", MotorProblem(_motor));
}

// Passes each flag its own present value: nothing stored changes, but the flag and its settings go
// to the physics again.
void HingeJoint::Configure() {
    SetUseLimits(_useLimits);
    SetUseSpring(_useSpring);
    SetUseMotor(_useMotor);
}

void HingeJoint::SetAxis(glm::vec3 axis) {
    // Tests the squared length: zero and NaN fail the first part, infinity the second. The axis
    // need not have length 1.
    if (!(glm::dot(axis, axis) > 0.0f) || !std::isfinite(glm::dot(axis, axis)))
        throw ArgumentError("HingeJoint.SetAxis: the axis must have a finite length above 0.");
    _axis = axis;
    Rebuild();
}

void HingeJoint::SetUseLimits(bool use) {
    _useLimits = use;
    // The range goes along even when `use` is false. Stored -90 to 90 degrees is sent as about
    // -1.571 to 1.571 radians.
    if (IPhysics* physics = Physics())
        physics->SetHingeLimits(Handle(), {use, Radians(_limits.min), Radians(_limits.max)});
}

void HingeJoint::SetLimits(JointLimits limits) {
    ThrowProblem("HingeJoint.SetLimits", LimitsProblem(limits));
    _limits = limits;
    // Sends the new range with the on/off choice unchanged; SetSpring and SetMotor do the same.
    SetUseLimits(_useLimits);
}

void HingeJoint::SetUseSpring(bool use) {
    _useSpring = use;
    IPhysics* physics = Physics();
    if (!physics) return;
    // Only the target is converted: the stiffness is already per radian.
    physics->SetHingeSpring(Handle(), {use, _spring.spring, _spring.damper, Radians(_spring.targetPosition)});
    // Remembers the last stiffness warned about, so switching the spring off and on does not
    // repeat the warning. If 5000 is held to 3000 it warns once; a later 6000, if also held back,
    // warns again.
    if (!use || _spring.spring == _warnedSpring) return;
    // Asked after SetHingeSpring, so the answer is for the spring just sent.
    if (const float effective = EffectiveSpring(); effective < _spring.spring) {
        _warnedSpring = _spring.spring;
        log::Warning(
            this,
            "_spring: a stiffness of {} N m per radian is more than the joined bodies can follow in a "
            "step; the physics uses {:.0f}",
            _spring.spring, effective);
    }
}

void HingeJoint::SetSpring(JointSpring spring) {
    ThrowProblem("HingeJoint.SetSpring", SpringProblem(spring));
    _spring = spring;
    SetUseSpring(_useSpring);
}

void HingeJoint::SetUseMotor(bool use) {
    _useMotor = use;
    // A speed of 360 degrees per second is sent as about 6.283 radians per second; the force goes
    // unconverted.
    if (IPhysics* physics = Physics())
        physics->SetHingeMotor(Handle(), {use, Radians(_motor.targetVelocity), _motor.force});
}

void HingeJoint::SetMotor(JointMotor motor) {
    ThrowProblem("HingeJoint.SetMotor", MotorProblem(motor));
    _motor = motor;
    SetUseMotor(_useMotor);
}

float HingeJoint::Angle() const {
    IPhysics* physics = Physics();
    // 0 also stands for a hinge with no physics joint, so it does not prove the hinge is at its
    // zero angle.
    return physics ? Degrees(physics->GetHingeAngle(Handle())) : 0.0f;
}

float HingeJoint::EffectiveSpring() const {
    IPhysics* physics = Physics();
    if (!physics) return 0.0f;
    // The stiffness a joint can hold depends on the step's length, so the world's fixed step is
    // passed, the one the simulation runs at.
    return physics->GetHingeStiffness(Handle(), static_cast<float>(GetWorld().Time().fixedDeltaTime));
}

float HingeJoint::Velocity() const {
    IPhysics* physics = Physics();
    return physics ? Degrees(physics->GetHingeVelocity(Handle())) : 0.0f;
}

} // namespace rl
