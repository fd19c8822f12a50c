/*
 * Holds a body's settings as fields and passes them on to the simulated body that the physics
 * scene makes for it. A setter checks its value where a check is needed, stores it, then forwards
 * it if a body exists, so settings made without a body are still kept. Velocities, forces and
 * sleep have no field here: they live in the physics alone and calls on them do nothing without a
 * body. Physics() is the one gate that decides between these cases.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/pose_conversion.h"
#include "engine/physics/value_checks.h"
#include "engine/scene/game_object.h"

#include <cmath>
#include <string>

namespace rl {
// [SECTION] Lifecycle

void Rigidbody::Awake() {
    // With no scene the component carries on without a body. A collider that woke earlier may
    // already have had the body made, so this call may find it there.
    if (PhysicsScene* scene = PhysicsScene::For(*this, "the body does not move")) scene->BodyOf(*this);
}

void Rigidbody::OnEnable() {
    if (_scene) _scene->SetActive(*this, true);
}

void Rigidbody::OnDisable() {
    if (_scene) _scene->SetActive(*this, false);
}

void Rigidbody::OnDestroy() {
    if (_scene) _scene->Remove(*this);
}

// Problems are collected under the field's name instead of thrown, using the same checks as the
// setters, so loaded data and script calls obey the same limits.
void Rigidbody::CheckLoaded(std::vector<ContentProblem>& problems) {
    AddProblem(problems, "_mass", AboveZeroProblem(_mass));
    AddProblem(problems, "_drag", AtLeastZeroProblem(_drag));
    AddProblem(problems, "_angularDrag", AtLeastZeroProblem(_angularDrag));
    AddProblem(problems, "_maxAngularVelocity", AboveZeroProblem(_maxAngularVelocity));
}

IPhysics* Rigidbody::Physics() const {
    // Null unless there is both a scene and a body; callers take null as "store only" or return a
    // neutral value.
    return _scene && !_body.IsNull() ? &_scene->Physics() : nullptr;
}

BodyDynamics Rigidbody::Dynamics() const {
    // The physics takes these settings as one set, so a setter must store its new field before
    // calling this, or the old value would be sent. The order follows the members of BodyDynamics.
    return {_drag, _angularDrag, _maxAngularVelocity, _useGravity, static_cast<uint8_t>(_constraints)};
}

// [SECTION] Motion and mass

void Rigidbody::SetKinematic(bool kinematic) {
    // The flag also decides whether the force methods act, so it is kept even when no body exists.
    _isKinematic = kinematic;
    if (IPhysics* physics = Physics())
        physics->SetMotion(_body, kinematic ? BodyMotion::Kinematic : BodyMotion::Dynamic);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    if (IPhysics* physics = Physics()) physics->SetDynamics(_body, Dynamics());
}

void Rigidbody::SetMass(float mass) {
    // The check comes first, so a refused mass leaves both the field and the body as they were.
    ThrowProblem("Rigidbody.SetMass", AboveZeroProblem(mass));
    _mass = mass;
    if (IPhysics* physics = Physics()) physics->SetMass(_body, mass);
}

glm::vec3 Rigidbody::CenterOfMass() const {
    IPhysics* physics = Physics();
    // Without a body the answer is the centre set by hand, or the origin if none was set.
    if (!physics) return _centerOfMass.value_or(glm::vec3(0.0f));
    // A part that left the body since the last step takes its share with it at once.
    _scene->SyncTransforms();
    return ToGlm(physics->GetCenterOfMass(_body));
}

void Rigidbody::SetCenterOfMass(glm::vec3 local) {
    // A NaN or infinite component is refused before it can reach the field or the simulation.
    if (!std::isfinite(local.x) || !std::isfinite(local.y) || !std::isfinite(local.z))
        throw ArgumentError("Rigidbody.SetCenterOfMass: the centre is not finite.");
    _centerOfMass = local;
    if (IPhysics* physics = Physics()) physics->SetCenterOfMass(_body, ToVec3(local));
}

void Rigidbody::ResetCenterOfMass() {
    _centerOfMass.reset();
    // An empty optional means no centre is set by hand, which differs from a zero vector: that
    // would pin the centre to the object's origin.
    if (IPhysics* physics = Physics()) physics->SetCenterOfMass(_body, std::nullopt);
}

glm::vec3 Rigidbody::WorldCenterOfMass() const {
    const GameObject& object = GetGameObject();
    // Scale is not applied. An object at (1, 0, 0) turned 90 degrees about Y, with local centre
    // (0, 0, 1), gives (2, 0, 0).
    return object.Position() + object.Rotation() * CenterOfMass();
}

glm::vec3 Rigidbody::InertiaTensor() const {
    IPhysics* physics = Physics();
    if (!physics) return glm::vec3(0.0f);
    // Pending collider changes are sent first, since the parts of the body affect its inertia.
    _scene->SyncTransforms();
    return ToGlm(physics->GetInertia(_body));
}

// [SECTION] Damping and limits

void Rigidbody::SetDrag(float drag) {
    ThrowProblem("Rigidbody.SetDrag", AtLeastZeroProblem(drag));
    _drag = drag;
    if (IPhysics* physics = Physics()) physics->SetDynamics(_body, Dynamics());
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    ThrowProblem("Rigidbody.SetAngularDrag", AtLeastZeroProblem(angularDrag));
    _angularDrag = angularDrag;
    if (IPhysics* physics = Physics()) physics->SetDynamics(_body, Dynamics());
}

void Rigidbody::SetMaxAngularVelocity(float maxAngularVelocity) {
    ThrowProblem("Rigidbody.SetMaxAngularVelocity", AboveZeroProblem(maxAngularVelocity));
    _maxAngularVelocity = maxAngularVelocity;
    if (IPhysics* physics = Physics()) physics->SetDynamics(_body, Dynamics());
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    // Bits outside FreezeAll are dropped before the value is stored and sent.
    _constraints = constraints & RigidbodyConstraints::FreezeAll;
    if (IPhysics* physics = Physics()) physics->SetDynamics(_body, Dynamics());
}

// [SECTION] Velocity

glm::vec3 Rigidbody::Velocity() const {
    IPhysics* physics = Physics();
    return physics ? ToGlm(physics->GetLinearVelocity(_body)) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(glm::vec3 velocity) {
    // Without a body the velocity is lost, not kept for later.
    if (IPhysics* physics = Physics()) physics->SetLinearVelocity(_body, ToVec3(velocity));
}

glm::vec3 Rigidbody::AngularVelocity() const {
    IPhysics* physics = Physics();
    return physics ? ToGlm(physics->GetAngularVelocity(_body)) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(glm::vec3 angularVelocity) {
    if (IPhysics* physics = Physics()) physics->SetAngularVelocity(_body, ToVec3(angularVelocity));
}

glm::vec3 Rigidbody::GetPointVelocity(glm::vec3 worldPoint) const {
    // Linear velocity plus spin crossed with the arm from the centre of mass. With the centre at
    // rest, spin (0, 2, 0) and an arm of (3, 0, 0), the point moves at (0, 0, -6).
    return Velocity() + glm::cross(AngularVelocity(), worldPoint - WorldCenterOfMass());
}

// [SECTION] Forces

namespace {

// A push goes to a dynamic body in the simulation; a kinematic one moves only as it is placed.
IPhysics* Pushable(IPhysics* physics, bool kinematic) {
    // Null covers both a missing body and a kinematic one, so callers need a single test and the
    // push is silently dropped.
    return kinematic ? nullptr : physics;
}

} // namespace

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    if (IPhysics* physics = Pushable(Physics(), _isKinematic)) physics->AddForce(_body, ToVec3(force), mode);
}

void Rigidbody::AddRelativeForce(glm::vec3 force, ForceMode mode) {
    // The force is turned from the object's axes into world axes, without scale; AddForce then
    // makes the kinematic check.
    AddForce(GetGameObject().Rotation() * force, mode);
}

void Rigidbody::AddTorque(glm::vec3 torque, ForceMode mode) {
    if (IPhysics* physics = Pushable(Physics(), _isKinematic))
        physics->AddTorque(_body, ToVec3(torque), mode);
}

void Rigidbody::AddRelativeTorque(glm::vec3 torque, ForceMode mode) {
    AddTorque(GetGameObject().Rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(glm::vec3 force, glm::vec3 position, ForceMode mode) {
    if (IPhysics* physics = Pushable(Physics(), _isKinematic))
        physics->AddForceAtPosition(_body, ToVec3(force), ToVec3(position), mode);
}

void Rigidbody::AddExplosionForce(float force, glm::vec3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    const glm::vec3 at = WorldCenterOfMass();
    const float distance = glm::length(at - centre);
    // A radius of zero or less means no limit: the push then has full strength at every distance.
    if (radius > 0.0f && distance >= radius) return;
    // Strength falls off linearly to zero at the edge: with radius 10 and distance 4 the factor is
    // 0.6, so a force of 500 pushes with 300.
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // Lowering the centre tilts the push upwards, but only its direction changes; the falloff
    // above was taken from the real centre.
    glm::vec3 away = at - (centre - kUp * upwardsModifier);
    const float length = glm::length(away);
    // If the lowered centre coincides with the centre of mass there is no direction to normalise,
    // and dividing by zero would give NaN, so the push goes straight up.
    away = length > 0.0f ? away / length : kUp;
    AddForce(away * (force * falloff), mode);
}

// [SECTION] Sleep

void Rigidbody::Sleep() {
    if (IPhysics* physics = Physics()) physics->Sleep(_body);
}

void Rigidbody::WakeUp() {
    if (IPhysics* physics = Physics()) physics->WakeUp(_body);
}

bool Rigidbody::IsSleeping() const {
    IPhysics* physics = Physics();
    // A component without a body counts as awake.
    return physics && physics->IsSleeping(_body);
}

} // namespace rl
