#pragma once
// Trigger and contact events, for components that want them: derive from PhysicsCallbacks beside
// Component and override the hooks needed.
//
//     class Coin final : public Component, public PhysicsCallbacks {
//         void OnTriggerEnter(Collider& other) override { if (other.CompareTag("Player")) ... }
//     };
//
// Who hears: every enabled component with PhysicsCallbacks on the collider's own object and, when
// the collider is a part of a body on another object, on the body's object too; for both
// colliders of the pair. The events of a fixed step come after its poses reach the objects
// (OnFixedStepEvents, docs/frame-order.md): triggers first, then contacts, each as World::
// InvokeCallback runs callbacks (an exception is logged naming the component, and the rest go on).
//
// Per pair of colliders: Enter once when they begin to touch (a trigger: to overlap), Stay each
// step after while they do, Exit the step they part. A collider made inside a trigger enters on
// the next step. A collider disabled or destroyed (or its object's Destroy requested) ends its
// pairs without an Exit, and no later event names it: not even one queued in the same step, so
// a callback may destroy, disable, reparent or explode freely. Layers whose collisions are
// switched off (Physics::IgnoreLayerCollision) have no contacts and no trigger events either.

#include <glm/glm.hpp>
#include <span>

namespace rl {

class Collider;
class Rigidbody;

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // out of the other collider, toward the receiver's (the ground's: up)
    float separation = 0.0f; // metres; below 0 while they overlap
};

// One pair's contact, as one of its two colliders' side sees it. Its pointers and contacts last
// for the callback only; keep a Ref<Collider> to hold on to the other collider.
struct Collision {
    Collider* collider = nullptr;           // the other collider
    Rigidbody* rigidbody = nullptr;         // the other's body; null when it is static
    Collider* thisCollider = nullptr;       // the receiver's own (of its body's parts, the one touched)
    glm::vec3 relativeVelocity{0.0f};       // the other's velocity at the contact less the receiver's
    glm::vec3 impulse{0.0f};                // what the contact gave the receiver this step (N s)
    std::span<const ContactPoint> contacts; // none on Exit
};

class PhysicsCallbacks {
public:
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

protected:
    virtual ~PhysicsCallbacks() = default;
};

} // namespace rl
