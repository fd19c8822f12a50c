#pragma once
// A body the physics moves: dynamic (gravity, forces, contacts move it, and its object follows after
// each step) or kinematic (its object's placement moves it, a tween say, and it pushes dynamic
// bodies without being pushed).
//
// Its shape is its colliders: those on its own object and on its descendants, down to (not into)
// another Rigidbody, compounded into one body. Their placement relative to the body and their
// objects' scale are followed every step, so a part that slides or grows inside a body is seen, and
// one that leaves (SetParent out of it, disabled, destroyed) takes its share of the mass centre with
// it at once. The object's placement belongs to the physics during the step; set between steps
// (a teleport) the body jumps there, keeping its velocities. docs/physics.md has the whole story.
//
// Units: kilograms, metres, seconds, radians. The defaults are those of a 1 kg crate.

#include "engine/core/type_builder.h"
#include "engine/physics/tagged.h"
#include "engine/scene/component.h"
#include "platform/physics.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

class PhysicsScene;

// What the simulation may not change of a dynamic body, along or about the world's axes; combine
// with |. A frozen axis keeps the velocity it had when frozen at zero.
enum class RigidbodyConstraints : uint8_t {
    None = 0,
    FreezePositionX = kFreezePositionX,
    FreezePositionY = kFreezePositionY,
    FreezePositionZ = kFreezePositionZ,
    FreezeRotationX = kFreezeRotationX,
    FreezeRotationY = kFreezeRotationY,
    FreezeRotationZ = kFreezeRotationZ,
    FreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    FreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    FreezeAll = kFreezePositionX | kFreezePositionY | kFreezePositionZ | kFreezeRotationX | kFreezeRotationY |
                kFreezeRotationZ,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<uint8_t>(a) &
                                             static_cast<uint8_t>(RigidbodyConstraints::FreezeAll));
}

class Rigidbody final : public Component, public Tagged {
public:
    // [SECTION] Motion
    // Kinematic at run time: the body stops where it is and follows its object from then on.
    // Dynamic again: it falls, from rest.
    bool IsKinematic() const { return _isKinematic; }
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);

    // [SECTION] Mass
    // Kilograms, above 0 (ArgumentError otherwise).
    float Mass() const { return _mass; }
    void SetMass(float mass);
    // The centre of mass in the object's local frame (unscaled). Automatic until set: the middle
    // of the colliders, weighted by their volume. May be set every step (a vehicle lowering its
    // centre to stay upright); the inertia is worked out about it each time.
    glm::vec3 CenterOfMass() const;
    void SetCenterOfMass(glm::vec3 local);
    void ResetCenterOfMass();
    glm::vec3 WorldCenterOfMass() const;
    // The principal moments of inertia about the centre of mass, in the object's axes.
    glm::vec3 InertiaTensor() const;

    // [SECTION] Damping and limits
    // 0 or more: the share of its speed the body loses per second through the air (ArgumentError
    // below 0 or not finite).
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float angularDrag);
    // Radians per second, above 0; the spin is clamped to it after every step.
    float MaxAngularVelocity() const { return _maxAngularVelocity; }
    void SetMaxAngularVelocity(float maxAngularVelocity);
    RigidbodyConstraints Constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);

    // [SECTION] Velocity
    // World metres per second of the centre of mass, and radians per second about the world axes. Setting
    // either wakes the body; a kinematic body's are what its moves make of them, and setting them is an
    // InvalidOperationError.
    glm::vec3 Velocity() const;
    void SetVelocity(glm::vec3 velocity);
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(glm::vec3 angularVelocity);
    // The velocity of the body's material at a world point (a wheel's contact patch).
    glm::vec3 GetPointVelocity(glm::vec3 worldPoint) const;

    // [SECTION] Forces
    // World vectors; a force acts over the coming step, an impulse at once (ForceMode). Each wakes
    // the body. On a kinematic body, or one not in the simulation (asleep is fine), they do nothing.
    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    // The same in the object's own axes.
    void AddRelativeForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
    // At a world point: also turns the body about its centre of mass.
    void AddForceAtPosition(glm::vec3 force, glm::vec3 position, ForceMode mode = ForceMode::Force);
    // A blast at `centre`: a push on the centre of mass away from it, `force` at the centre falling
    // linearly to 0 at `radius`, nothing beyond. `upwardsModifier` moves the blast's centre that far
    // down for the push's direction only, so that it lifts. As a VelocityChange it is a speed
    // whatever the mass.
    void AddExplosionForce(float force, glm::vec3 centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // [SECTION] Sleep
    // A dynamic body that rests for a while sleeps: it costs nothing until a touch, a force, a
    // teleport, a velocity, or a moved joint target wakes it.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    static void Reflect(TypeBuilder<Rigidbody>& t) {
        t.Base<Component>()
            .UniquePerObject()
            .Field("_mass", &Rigidbody::_mass)
            .Field("_drag", &Rigidbody::_drag)
            .Field("_angularDrag", &Rigidbody::_angularDrag)
            .Field("_maxAngularVelocity", &Rigidbody::_maxAngularVelocity)
            .Field("_useGravity", &Rigidbody::_useGravity)
            .Field("_isKinematic", &Rigidbody::_isKinematic)
            .Field("_constraints", &Rigidbody::_constraints)
            .Field<std::string>("_tag", &Rigidbody::_tag)
            .CheckLoaded(&Rigidbody::CheckLoaded);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsScene;

    BodyDynamics Dynamics() const;
    // Designer data out of range is refused as it loads, naming the field.
    void CheckLoaded(std::vector<ContentProblem>& problems);
    IPhysics* Physics() const;

    static constexpr float kDefaultMass = 1.0f;
    static constexpr float kDefaultAngularDrag = 0.05f;
    // Fast enough for a rolling ball or a tumbling crate; a wheel needs more, and says so.
    static constexpr float kDefaultMaxAngularVelocity = 7.0f;

    float _mass = kDefaultMass;
    float _drag = 0.0f;
    float _angularDrag = kDefaultAngularDrag;
    float _maxAngularVelocity = kDefaultMaxAngularVelocity;
    bool _useGravity = true;
    bool _isKinematic = false;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    std::optional<glm::vec3> _centerOfMass; // local; empty: automatic

    // The physics' record of it (PhysicsScene).
    PhysicsScene* _scene = nullptr;
    BodyHandle _body;
    bool _gone = false; // out of the physics for good (destroyed, or its destroy asked for)
};

} // namespace rl
