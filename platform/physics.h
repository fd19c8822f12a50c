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
#include <limits>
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

    friend bool operator==(const ColliderDesc&, const ColliderDesc&) = default;
};

// What the simulation may not change of a dynamic body, along or about the world's axes.
enum RigidbodyConstraintBits : uint8_t {
    kFreezePositionX = 1 << 0,
    kFreezePositionY = 1 << 1,
    kFreezePositionZ = 1 << 2,
    kFreezeRotationX = 1 << 3,
    kFreezeRotationY = 1 << 4,
    kFreezeRotationZ = 1 << 5,
};

// What a body made by CreateBody starts with: no drag, no limit to its spin.
struct BodyDynamics {
    float linearDrag = 0.0f;  // 0 or more: the share of its speed a body loses per second
    float angularDrag = 0.0f; // the same for its spin
    float maxAngularVelocity = std::numeric_limits<float>::infinity(); // radians per second, above 0
    bool useGravity = true;
    uint8_t constraints = 0; // RigidbodyConstraintBits
};

enum class JointKind : uint8_t { Hinge, Fixed };

// The connected body holds the anchor and the axis where they are when the joint is made, and the
// hinge's angle counts from there. The two bodies do not collide with each other.
struct JointDesc {
    JointKind kind = JointKind::Hinge;
    BodyHandle body;             // kinematic or dynamic
    BodyHandle connectedBody;    // null: the world
    Vec3 anchor;                 // in the body's frame (its pose's, not its centre of mass's)
    Vec3 axis{1.0f, 0.0f, 0.0f}; // hinge: in the body's frame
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

    // Kinematic and dynamic swap at run time (a body made dynamic again falls, from rest); a
    // static body stays static and a body cannot become static.
    virtual void SetMotion(BodyHandle body, BodyMotion motion) = 0;
    virtual BodyMotion GetMotion(BodyHandle body) const = 0;
    // Out of the simulation and the queries while disabled (its colliders and joints with it).
    virtual void SetBodyEnabled(BodyHandle body, bool enabled) = 0;
    // Kilograms, above 0. Changes the inertia with it.
    virtual void SetMass(BodyHandle body, float mass) = 0;
    virtual float GetMass(BodyHandle body) const = 0;
    // The centre of mass in the body's frame. Automatic (the colliders' centre, weighted by their
    // volume) until set; nullopt makes it automatic again. The inertia is worked out about it.
    virtual void SetCenterOfMass(BodyHandle body, std::optional<Vec3> local) = 0;
    virtual Vec3 GetCenterOfMass(BodyHandle body) const = 0;
    // The principal moments of inertia (kg m^2) about the centre of mass, in the body's axes.
    virtual Vec3 GetInertia(BodyHandle body) const = 0;
    virtual void SetDynamics(BodyHandle body, const BodyDynamics& dynamics) = 0;
    // Dynamic bodies only (InvalidOperationError otherwise); each wakes the body. A force at a
    // point (world coordinates) also turns the body about its centre of mass.
    virtual void AddForce(BodyHandle body, const Vec3& force, ForceMode mode) = 0;
    virtual void AddForceAtPosition(BodyHandle body, const Vec3& force, const Vec3& position,
                                    ForceMode mode) = 0;
    virtual void AddTorque(BodyHandle body, const Vec3& torque, ForceMode mode) = 0;
    // Asleep, a dynamic body is left out of the steps until something touches or moves it.
    virtual void Sleep(BodyHandle body) = 0;
    virtual void WakeUp(BodyHandle body) = 0;
    virtual bool IsSleeping(BodyHandle body) const = 0;
    // The pose between the last two steps, `t` of the way (0 to 1) from the one before to the
    // last; the last one after a teleport.
    virtual Pose GetInterpolatedPose(BodyHandle body, double t) const = 0;

    // [SECTION] Colliders
    // ArgumentError for a size that is not above 0 or not finite, a mesh that is not alive, a layer
    // out of range or a material out of range.
    virtual ColliderHandle AddCollider(BodyHandle body, const ColliderDesc& desc) = 0;
    virtual void RemoveCollider(ColliderHandle collider) = 0;
    // Changes the shape, its place, scale, trigger flag, layer or material (the same checks).
    virtual void UpdateCollider(ColliderHandle collider, const ColliderDesc& desc) = 0;
    // A disabled collider takes no part in the steps or the queries, and adds nothing to the
    // body's centre of mass.
    virtual void SetColliderEnabled(ColliderHandle collider, bool enabled) = 0;
    virtual BodyHandle ColliderBody(ColliderHandle collider) const = 0;
    // Points in the mesh's frame; triangles three indices each, below positions.size(). A convex
    // mesh uses the positions only. ArgumentError for no positions, an index out of range or a
    // position that is not finite.
    virtual CollisionMeshHandle CreateCollisionMesh(std::span<const Vec3> positions,
                                                    std::span<const uint32_t> triangles) = 0;
    // Colliders still using it keep their shape.
    virtual void DestroyCollisionMesh(CollisionMeshHandle mesh) = 0;

    // [SECTION] Joints
    // ArgumentError when the body is static, the two are one, or the axis has no length.
    virtual JointHandle CreateJoint(const JointDesc& desc) = 0;
    virtual void DestroyJoint(JointHandle joint) = 0;
    // A disabled joint holds nothing until enabled again, as it was made. Each wakes the bodies.
    virtual void SetJointEnabled(JointHandle joint, bool enabled) = 0;
    // Hinges only (InvalidOperationError otherwise). Each wakes the bodies.
    virtual void SetHingeLimits(JointHandle joint, const HingeLimits& limits) = 0;
    virtual void SetHingeSpring(JointHandle joint, const HingeSpring& spring) = 0;
    virtual void SetHingeMotor(JointHandle joint, const HingeMotor& motor) = 0;
    // Radians from where it was made, and radians per second.
    virtual float GetHingeAngle(JointHandle joint) const = 0;
    virtual float GetHingeVelocity(JointHandle joint) const = 0;
    // The spring's stiffness (N m per radian) as the solver applies it over a step of `step`
    // seconds: a spring stiffer than the joined bodies can follow in a step is taken at that
    // stiffness instead (see docs/physics.md).
    virtual float GetHingeStiffness(JointHandle joint, float step) const = 0;

    // [SECTION] Layers
    // All layers collide with all at first. Turning a pair off also silences the triggers between
    // those layers, and ends the pair's contacts without Exit events.
    virtual void SetCollisionMatrix(const CollisionMatrix& matrix) = 0;
    virtual CollisionMatrix GetCollisionMatrix() const = 0;

    // [SECTION] Queries
    // What the world holds now, poses set since the last step included. A ray that starts inside a
    // collider does not hit that collider; a triangle mesh is hit from the side its triangles face.
    virtual std::optional<RayHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                          uint32_t layerMask, bool queryTriggers) const = 0;
    // Every collider that is no trigger and overlaps the box, in handle order.
    virtual void OverlapBox(const Pose& box, const Vec3& halfExtents, uint32_t layerMask,
                            std::vector<ColliderHandle>& out) const = 0;

    // [SECTION] The step's events
    // What the last step found, triggers first, each kind in a fixed order: the same scene gives
    // the same list.
    virtual std::span<const PhysicsEvent> StepEvents() const = 0;
    virtual std::span<const PhysicsContact> StepContactPoints() const = 0;
};

} // namespace rl
