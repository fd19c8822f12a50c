#pragma once
// The physics world as the engine drives it: rigid bodies, the colliders they are made of and the
// joints between them, made, moved and read back by handle. The simulation steps once per fixed
// step (docs/frame-order.md); a dynamic body's pose is what the last step left. Distances are
// metres, masses kilograms, time seconds, angles radians (degrees only where a field says so).
//
// Game code normally works with the components of engine/physics (Rigidbody, the colliders, the
// joints), which keep this world in step with their objects; this interface is what they stand on.
//
// A handle is the caller's to destroy (a component's OnDestroy). Destroying a null handle or one
// already destroyed is harmless; every other use of one is a bug in the caller and throws
// ArgumentError (engine/core/errors.h). Destroying a body destroys its colliders and its joints.

#include "platform/handle.h"
#include "platform/pose.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rl {

using BodyHandle = Handle<struct BodyTag>;
using ColliderHandle = Handle<struct ColliderTag>;
using JointHandle = Handle<struct JointTag>;
// Vertices (and triangles) a mesh collider is made from, shared by every collider of that mesh.
using CollisionMeshHandle = Handle<struct CollisionMeshTag>;

inline constexpr int kLayerCount = 32;

enum class BodyMotion : uint8_t {
    Static,    // never moves (the track, walls); may be placed anew, as a teleport
    Kinematic, // moved only by SetPose; pushes dynamic bodies, is not pushed
    Dynamic,   // moved by the simulation
};

// The one collider CreateBody can give a body; None for a body whose colliders come by AddCollider.
enum class BodyShape : uint8_t { Box, Sphere, None };

struct BodyDesc {
    BodyMotion motion = BodyMotion::Static;
    BodyShape shape = BodyShape::Box;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f}; // a box's metres from the centre to each face, each above 0
    float radius = 0.5f;                // a sphere's, in metres, above 0
    float mass = 1.0f;                  // kilograms, above 0; dynamic bodies only
    Pose pose;
};

// How a push is given (a vehicle's engine, a jump, an explosion).
enum class ForceMode : uint8_t {
    Force,          // newtons, over the coming step: uses the mass
    Acceleration,   // metres per second squared over the coming step, whatever the mass
    Impulse,        // newton seconds, at once: uses the mass
    VelocityChange, // metres per second, at once, whatever the mass
};

// How the materials of two touching colliders make the contact's friction or bounce: when the two
// ask for different ones, the first of Maximum, Multiply, Minimum, Average wins.
enum class CombineMode : uint8_t { Average, Minimum, Multiply, Maximum };

enum class Axis : uint8_t { X, Y, Z };

struct SurfaceMaterial {
    float staticFriction = 0.6f;  // 0 or more: what holds a resting contact
    float dynamicFriction = 0.6f; // 0 or more: what slows a sliding one
    float bounciness = 0.0f;      // 0 (no bounce) to 1 (all the speed back)
    CombineMode frictionCombine = CombineMode::Average;
    CombineMode bounceCombine = CombineMode::Average;

    friend bool operator==(const SurfaceMaterial&, const SurfaceMaterial&) = default;
};

enum class ColliderShape : uint8_t { Box, Sphere, Capsule, ConvexMesh, TriangleMesh };

struct ColliderDesc {
    ColliderShape shape = ColliderShape::Box;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f}; // box
    float radius = 0.5f;                // sphere, capsule
    float height = 2.0f;                // capsule, end to end with its caps; below 2 radius: a sphere
    Axis axis = Axis::Y;                // capsule: the axis its height runs along
    CollisionMeshHandle mesh;           // convex and triangle mesh
    Pose localPose;                     // relative to the body's pose
    Vec3 scale{1.0f, 1.0f, 1.0f};       // applied to the shape in its own axes, before localPose
    bool isTrigger = false;             // reports overlaps, pushes nothing
    int layer = 0;                      // 0 to kLayerCount - 1
    SurfaceMaterial material;
};

// Bits of a dynamic body that the simulation may not change (world axes).
enum RigidbodyConstraintBits : uint8_t {
    kFreezePositionX = 1 << 0,
    kFreezePositionY = 1 << 1,
    kFreezePositionZ = 1 << 2,
    kFreezeRotationX = 1 << 3,
    kFreezeRotationY = 1 << 4,
    kFreezeRotationZ = 1 << 5,
};

struct BodyDynamics {
    float linearDrag = 0.0f; // 0 or more: the speed lost per second, as a fraction of the speed
    float angularDrag = 0.05f;
    float maxAngularVelocity = 7.0f; // radians per second, above 0
    bool useGravity = true;
    uint8_t constraints = 0; // RigidbodyConstraintBits
};

enum class JointKind : uint8_t { Hinge, Fixed };

struct JointDesc {
    JointKind kind = JointKind::Hinge;
    BodyHandle body;             // dynamic
    BodyHandle connectedBody;    // null: the world
    Vec3 anchor;                 // in the body's frame (its pose's, not its centre of mass's)
    Vec3 connectedAnchor;        // in the connected body's frame, or the world's
    Vec3 axis{1.0f, 0.0f, 0.0f}; // hinge: in the body's frame; turned the same in the connected one
};

struct HingeLimits {
    bool enabled = false;
    float min = 0.0f; // radians from where the joint was made, -pi to pi
    float max = 0.0f;
};

// Drives the hinge toward targetAngle like a spring with a damper: a torque of
// spring * (target - angle) - damper * angularSpeed.
struct HingeSpring {
    bool enabled = false;
    float spring = 0.0f;
    float damper = 0.0f;
    float targetAngle = 0.0f; // radians
};

// Drives the hinge toward targetVelocity with at most maxForce (newton metres).
struct HingeMotor {
    bool enabled = false;
    float targetVelocity = 0.0f; // radians per second
    float maxForce = 0.0f;
};

// A collider a ray reached, nearest first.
struct RayHit {
    Vec3 point;
    Vec3 normal; // of the surface, facing the ray
    float distance = 0.0f;
    ColliderHandle collider;
    BodyHandle body;
};

enum class PhysicsEventKind : uint8_t {
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    CollisionEnter,
    CollisionStay,
    CollisionExit,
};

struct PhysicsContact {
    Vec3 point;
    Vec3 normal;             // from `b` toward `a`
    float separation = 0.0f; // below 0 when they overlap
};

// What one step found of one pair of colliders. Enter when they began to touch (or overlap, for a
// trigger) this step, Stay while they go on, Exit the step they part. A collider disabled,
// removed or destroyed leaves its pairs without an Exit, and no later event names it.
struct PhysicsEvent {
    PhysicsEventKind kind = PhysicsEventKind::CollisionEnter;
    ColliderHandle a;
    ColliderHandle b;
    Vec3 relativeVelocity;   // b's velocity at the contact less a's (zero for triggers and exits)
    Vec3 impulse;            // what the step's contacts gave a (b got the opposite)
    uint32_t firstPoint = 0; // in StepContactPoints(); none for triggers and exits
    uint32_t pointCount = 0;
};

// Which layers meet which: bit b of row a set when layers a and b collide (symmetric).
using CollisionMatrix = std::array<uint32_t, kLayerCount>;

class IPhysics {
public:
    virtual ~IPhysics() = default;

    // [SECTION] Bodies
    // ArgumentError for a size or mass that is not above 0, or a pose that is not finite or whose
    // rotation has no length (a rotation of another length is normalised).
    virtual BodyHandle CreateBody(const BodyDesc& desc) = 0;
    virtual void DestroyBody(BodyHandle body) = 0;
    // Moves the body there at once, and the renderer does not blend from the old pose. A dynamic
    // body gets no velocity from the jump: it keeps the velocities it had, and wakes. A kinematic
    // body is taken to have moved there over the next step, so it pushes what lies in its path.
    // ArgumentError for a pose CreateBody would refuse.
    virtual void SetPose(BodyHandle body, const Pose& pose) = 0;
    virtual Pose GetPose(BodyHandle body) const = 0;
    // Metres per second, and radians per second about each axis. A static body's are zero. Only a
    // dynamic body's can be set (InvalidOperationError otherwise; ArgumentError for one that is not
    // finite), and setting them wakes it.
    virtual Vec3 GetLinearVelocity(BodyHandle body) const = 0;
    virtual Vec3 GetAngularVelocity(BodyHandle body) const = 0;
    virtual void SetLinearVelocity(BodyHandle body, const Vec3& velocity) = 0;
    virtual void SetAngularVelocity(BodyHandle body, const Vec3& velocity) = 0;
};

} // namespace rl
