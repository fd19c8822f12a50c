#include "engine/physics/bullet_physics.h"

#include "engine/core/errors.h"
#include "engine/core/slot_map.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace rl {
namespace {

constexpr float kGravity = 9.81f; // metres per second squared, down the engine's -Y
// Contact manifolds and pair algorithms Bullet keeps ready in pools: its default of 4096 of each
// costs 4.4 MB made up front, for a game whose worlds have a few hundred touching pairs at most;
// more than the pools hold are allocated one by one as they are needed.
constexpr int kPooledPairs = 512;
// Below this speed along the surface a contact holds by static friction, above it slides.
constexpr float kSlidingSpeed = 0.05f;
// Convex hulls of more points than this are reduced to about this many: the cost of a hull grows
// with its points, and a collision shape needs no more than the outline of the mesh.
constexpr int kMaxHullPoints = 100;
// Bullet keeps a margin around convex shapes; no more than this share of a shape's smallest size,
// so that a small shape (a coin) keeps its size.
constexpr float kMarginShare = 0.2f;
constexpr float kMaxMargin = 0.04f;
// Written into the contact points the material callback saw, so that the step's events tell our
// collider ids from Bullet's own child and triangle indices.
constexpr int kOurPoint = -0x5EED;

// Broadphase groups: which kinds of objects may meet at all. Static scenery meets only what moves,
// and what is neither dynamic nor a trigger is never pushed by anything but dynamic bodies.
enum Group : int {
    kDynamicGroup = 1,
    kKinematicGroup = 2,
    kStaticGroup = 4,
    kStaticTriggerGroup = 8,
    kMovingTriggerGroup = 16,
};
constexpr int kAllGroups = 31;

int MaskOf(int group) {
    switch (group) {
    case kKinematicGroup:
        return kDynamicGroup | kStaticTriggerGroup | kMovingTriggerGroup;
    case kStaticGroup:
        return kDynamicGroup | kMovingTriggerGroup;
    case kStaticTriggerGroup:
        return kDynamicGroup | kKinematicGroup | kMovingTriggerGroup;
    default:
        return kAllGroups;
    }
}

// What a btCollisionObject's user index says it is.
enum ObjectKind : int { kBodyObject = 1, kTriggerObject = 2 };

btVector3 ToBullet(const Vec3& v) {
    return {v.x, v.y, v.z};
}

Vec3 FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

btQuaternion ToBullet(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}

Pose PoseOf(const btTransform& transform) {
    const btQuaternion rotation = transform.getRotation();
    return {FromBullet(transform.getOrigin()), {rotation.x(), rotation.y(), rotation.z(), rotation.w()}};
}

bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsFinite(float value) {
    return std::isfinite(value);
}

// The pose as Bullet takes it. Bullet's rotation matrix divides by the quaternion's squared
// length, so a rotation of any finite length but zero turns the body as its unit quaternion would.
btTransform ToBullet(const Pose& pose, const std::string& call) {
    const Quat& q = pose.rotation;
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!IsFinite(pose.position) || !std::isfinite(length))
        throw ArgumentError(call + ": the pose is not finite (a NaN or an infinity in it).");
    if (!(length > 0.0f))
        throw ArgumentError(call + ": the pose's rotation is the zero quaternion, no rotation at all.");
    return btTransform(ToBullet(q), ToBullet(pose.position));
}

std::string HandleText(uint32_t index, uint32_t generation) {
    return std::to_string(index) + " (generation " + std::to_string(generation) + ")";
}

float Combine(float a, float b, CombineMode mode) {
    switch (mode) {
    case CombineMode::Minimum:
        return std::min(a, b);
    case CombineMode::Multiply:
        return a * b;
    case CombineMode::Maximum:
        return std::max(a, b);
    case CombineMode::Average:
        break;
    }
    return (a + b) * 0.5f;
}

// Of two colliders' modes, the one that wins: Maximum over Multiply over Minimum over Average.
CombineMode Stronger(CombineMode a, CombineMode b) {
    return static_cast<CombineMode>(std::max(static_cast<int>(a), static_cast<int>(b)));
}

btMatrix3x3 Diagonal(const btVector3& v) {
    return {v.x(), 0, 0, 0, v.y(), 0, 0, 0, v.z()};
}

struct BodyData;

// The vertices (and triangles) of a mesh collider, shared by the colliders made from it; its
// triangle tree is built the first time a collider needs it.
struct MeshData {
    std::vector<btScalar> vertices; // x, y, z of each
    std::vector<int> indices;
    std::vector<btVector3> points;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> tree;

    btBvhTriangleMeshShape& Tree() {
        if (!tree) {
            array = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(indices.size() / 3), indices.data(), 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(points.size()), vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
            tree = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
        }
        return *tree;
    }
};

struct ColliderData {
    ColliderHandle handle;
    BodyData* body = nullptr;
    ColliderDesc desc;
    bool enabled = true;
    uint64_t serial = 0; // the order of making, for the queries' order
    std::shared_ptr<MeshData> mesh;
    std::unique_ptr<btCollisionShape> shape;    // its own, scaled; the body's compound holds it
    std::unique_ptr<btCollisionObject> trigger; // a trigger's own object, following the body
    float volume = 0.0f;
    int child = -1; // in the body's compound, or -1

    bool Solid() const { return enabled && !desc.isTrigger; }
    bool InTrigger() const { return enabled && desc.isTrigger; }
};

struct JointData {
    JointHandle handle;
    JointKind kind = JointKind::Hinge;
    BodyData* body = nullptr;
    BodyData* connected = nullptr; // null: the world
    // The joint's frame in each body's frame (not in its mass frame), X along the hinge's axis.
    btTransform frameInBody;
    btTransform frameInConnected;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    bool enabled = true;
    bool inWorld = false;
    HingeLimits limits;
    HingeSpring spring;
    HingeMotor motor;
};

struct BodyData {
    const CollisionMatrix* matrix = nullptr;
    BodyHandle handle;
    BodyMotion motion = BodyMotion::Static;
    float mass = 1.0f;
    std::optional<btVector3> centerOfMass; // the caller's; else automatic
    BodyDynamics dynamics;
    float dampingStep = 0.0f; // the step the drags were last turned into Bullet's damping for
    bool enabled = true;
    bool inWorld = false;
    bool layoutDirty = true; // the colliders changed: the shape is laid out anew before it is used
    std::vector<ColliderData*> colliders; // in the order they were added
    std::vector<JointData*> joints;
    btEmptyShape empty;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigidBody;
    // Where Bullet's frame (the mass centre, the principal axes) is in the body's frame.
    btTransform massFrame = btTransform::getIdentity();
    uint32_t layers = 0;       // of its solid colliders
    uint32_t collidesWith = 0; // the layers those meet
    Pose previous;             // the poses of the last two steps, for drawing between them
    Pose current;
    // How it moved as the last step began: contacts report the speed they met at, not what the
    // solver left.
    btVector3 stepVelocity{0, 0, 0};
    btVector3 stepSpin{0, 0, 0};
    btVector3 stepCentre{0, 0, 0};

    btVector3 StepVelocityAt(const btVector3& point) const {
        return stepVelocity + stepSpin.cross(point - stepCentre);
    }

    btTransform Transform() const { return rigidBody->getWorldTransform() * massFrame.inverse(); }
    bool Dynamic() const { return motion == BodyMotion::Dynamic; }
    bool Moves() const { return motion != BodyMotion::Static; }
    int Group() const {
        switch (motion) {
        case BodyMotion::Dynamic:
            return kDynamicGroup;
        case BodyMotion::Kinematic:
            return kKinematicGroup;
        case BodyMotion::Static:
            break;
        }
        return kStaticGroup;
    }
};

ColliderData* ColliderOfShape(const btCollisionShape* shape) {
    return shape ? static_cast<ColliderData*>(shape->getUserPointer()) : nullptr;
}

// The collider a wrapper reached: Bullet wraps a triangle of a mesh or a part of a compound in
// wrappers of their own, whose parents lead back to the collider's own shape.
ColliderData* ColliderOfWrapper(const btCollisionObjectWrapper* wrapper) {
    for (; wrapper; wrapper = wrapper->m_parent)
        if (ColliderData* found = ColliderOfShape(wrapper->getCollisionShape())) return found;
    return nullptr;
}

BodyData* BodyOfObject(const btCollisionObject* object) {
    if (object->getUserIndex() == kBodyObject) return static_cast<BodyData*>(object->getUserPointer());
    if (object->getUserIndex() == kTriggerObject)
        return static_cast<ColliderData*>(object->getUserPointer())->body;
    return nullptr;
}

bool LayersMeet(const CollisionMatrix& matrix, int a, int b) {
    return (matrix[static_cast<std::size_t>(a)] >> b) & 1u;
}

// Bullet asks this of each pair of parts of compound shapes, so that the parts of one body on
// different layers are filtered one by one.
bool CompoundPartsMeet(const btCollisionShape* a, const btCollisionShape* b) {
    const ColliderData* ca = ColliderOfShape(a);
    const ColliderData* cb = ColliderOfShape(b);
    return !ca || !cb || LayersMeet(*ca->body->matrix, ca->desc.layer, cb->desc.layer);
}

btVector3 VelocityAt(const btCollisionObject& object, const btVector3& point) {
    const btRigidBody* body = btRigidBody::upcast(&object);
    if (!body) return {0, 0, 0};
    return body->getLinearVelocity() +
           body->getAngularVelocity().cross(point - body->getCenterOfMassPosition());
}

// Bullet calls this for every contact point its narrowphase finds, each step: the friction and
// bounce of the two colliders' materials, by their combine modes, and which colliders the point is
// between (written into the point for the step's events).
bool MaterialCallback(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int,
                      const btCollisionObjectWrapper* wrap1, int, int) {
    const ColliderData* a = ColliderOfWrapper(wrap0);
    const ColliderData* b = ColliderOfWrapper(wrap1);
    if (!a || !b) return false;
    point.m_partId0 = kOurPoint;
    point.m_partId1 = kOurPoint;
    point.m_index0 = static_cast<int>(a->handle.index);
    point.m_index1 = static_cast<int>(b->handle.index);
    const SurfaceMaterial& ma = a->desc.material;
    const SurfaceMaterial& mb = b->desc.material;
    const btVector3 at = point.getPositionWorldOnB();
    btVector3 slip =
        VelocityAt(*wrap0->getCollisionObject(), at) - VelocityAt(*wrap1->getCollisionObject(), at);
    slip -= point.m_normalWorldOnB * slip.dot(point.m_normalWorldOnB);
    const bool sliding = slip.length2() > kSlidingSpeed * kSlidingSpeed;
    const CombineMode friction = Stronger(ma.frictionCombine, mb.frictionCombine);
    point.m_combinedFriction = sliding ? Combine(ma.dynamicFriction, mb.dynamicFriction, friction)
                                       : Combine(ma.staticFriction, mb.staticFriction, friction);
    point.m_combinedRestitution =
        Combine(ma.bounciness, mb.bounciness, Stronger(ma.bounceCombine, mb.bounceCombine));
    return true;
}

// Bullet filters every overlapping pair here, each step, so that a collision matrix switched at run
// time takes effect at once.
class FilteringDispatcher final : public btCollisionDispatcher {
public:
    FilteringDispatcher(btCollisionConfiguration* configuration, const CollisionMatrix& matrix)
        : btCollisionDispatcher(configuration)
        , _matrix(matrix) {}

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsCollision(a, b) && Meet(a, b);
    }

    // Two objects of ours, by their layers; a query's own object meets everything.
    bool Meet(const btCollisionObject* a, const btCollisionObject* b) const {
        const BodyData* bodyA = BodyOfObject(a);
        const BodyData* bodyB = BodyOfObject(b);
        if (!bodyA || !bodyB) return true;
        if (bodyA == bodyB) return false; // the parts of one body never meet each other
        const auto [layersA, meetsA] = LayersOf(*a, *bodyA);
        const auto [layersB, meetsB] = LayersOf(*b, *bodyB);
        return (layersA & meetsB) != 0 && (layersB & meetsA) != 0;
    }

private:
    std::pair<uint32_t, uint32_t> LayersOf(const btCollisionObject& object, const BodyData& body) const {
        if (object.getUserIndex() != kTriggerObject) return {body.layers, body.collidesWith};
        const int layer = static_cast<const ColliderData*>(object.getUserPointer())->desc.layer;
        return {1u << layer, _matrix[static_cast<std::size_t>(layer)]};
    }

    const CollisionMatrix& _matrix;
};

// One pair of colliders, the lower handle first.
using PairKey = std::pair<uint64_t, uint64_t>;

uint64_t KeyOf(ColliderHandle handle) {
    return (uint64_t(handle.index) << 32) | handle.generation;
}

ColliderHandle HandleOfKey(uint64_t key) {
    return {static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key & 0xFFFFFFFFu)};
}

// What one step found of a pair.
struct PairContact {
    bool touching = false; // a point at or inside the surface, not only near it
    bool trigger = false;
    btVector3 impulse{0, 0, 0};
    btVector3 relativeVelocity{0, 0, 0};
    std::vector<PhysicsContact> points;
};

void CheckPositive(float value, const std::string& what, const char* call) {
    if (!(value > 0.0f) || !IsFinite(value))
        throw ArgumentError(std::string(call) + ": " + what + " must be above 0 and finite.");
}

void CheckFinite(const Vec3& v, const char* what, const char* call) {
    if (!IsFinite(v)) throw ArgumentError(std::string(call) + ": " + what + " is not finite.");
}

void SetMargin(btConvexShape& shape, float smallest) {
    shape.setMargin(std::min(kMaxMargin, smallest * kMarginShare));
}

// A convex hull of the mesh's points, reduced when it has many.
std::unique_ptr<btConvexHullShape> HullOf(const MeshData& mesh) {
    const auto count = static_cast<int>(mesh.points.size());
    auto hull = std::make_unique<btConvexHullShape>(mesh.points[0].m_floats, count, sizeof(btVector3));
    if (count <= kMaxHullPoints) return hull;
    btShapeHull reduced(hull.get());
    reduced.buildHull(hull->getMargin());
    return std::make_unique<btConvexHullShape>(reduced.getVertexPointer()->m_floats, reduced.numVertices(),
                                               sizeof(btVector3));
}

float BoxVolume(const btCollisionShape& shape) {
    btVector3 low, high;
    shape.getAabb(btTransform::getIdentity(), low, high);
    const btVector3 size = high - low;
    return size.x() * size.y() * size.z();
}

btMatrix3x3 Outer(const btVector3& d) {
    return {d.x() * d.x(), d.x() * d.y(), d.x() * d.z(), d.y() * d.x(), d.y() * d.y(),
            d.y() * d.z(), d.z() * d.x(), d.z() * d.y(), d.z() * d.z()};
}

// A drag is the share of the speed lost per second as the speed is, over steps of dt; Bullet's
// damping is the share lost over a whole second of such steps.
float BulletDamping(float drag, float dt) {
    const float kept = 1.0f - drag * dt;
    return kept <= 0.0f ? 1.0f : 1.0f - std::pow(kept, 1.0f / dt);
}

Quat Slerp(const Quat& a, Quat b, float t) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (dot < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    const btQuaternion blended = btQuaternion(a.x, a.y, a.z, a.w).slerp(btQuaternion(b.x, b.y, b.z, b.w), t);
    return {blended.x(), blended.y(), blended.z(), blended.w()};
}

btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kPooledPairs;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kPooledPairs;
    return info;
}

} // namespace

// Bullet's world and what it is made of, in the order they must be made (and the reverse of the
// order they must go).
struct BulletPhysics::Simulation {
    CollisionMatrix matrix;
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    FilteringDispatcher dispatcher{&configuration, matrix};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    SlotMap<BodyHandle, std::unique_ptr<BodyData>> bodies;
    SlotMap<ColliderHandle, std::unique_ptr<ColliderData>> colliders;
    SlotMap<JointHandle, std::unique_ptr<JointData>> joints;
    SlotMap<CollisionMeshHandle, std::shared_ptr<MeshData>> meshes;
    std::vector<BodyData*> bodyOrder;        // in the order made: the steps' one order
    std::vector<BodyData*> movingOrder;      // the kinematic and dynamic ones among them
    std::vector<ColliderData*> colliderSlot; // by handle index, for the contact points' slots
    // Removed colliders whose shapes a body's compound still holds until it is laid out anew.
    std::vector<std::unique_ptr<ColliderData>> retired;
    uint64_t colliderSerial = 0;
    bool layoutsDirty = false;
    bool boxesStale = false; // the step moved bodies: their boxes must be brought up to date for a query

    std::map<PairKey, bool> pairs; // touching after the last step; true for a trigger's pair
    std::vector<PhysicsEvent> events;
    std::vector<PhysicsContact> points;

    Simulation() {
        matrix.fill(0xFFFFFFFFu);
        world.setGravity(btVector3(0.0f, -kGravity, 0.0f));
        // What did not move keeps its box; what moves between steps updates its own.
        world.setForceUpdateAllAabbs(false);
        gContactAddedCallback = &MaterialCallback;
        gCompoundChildShapePairCallback = &CompoundPartsMeet;
        gCompoundCompoundChildShapePairCallback = &CompoundPartsMeet;
    }

    // Bullet's world does not own its objects, and they must leave it before it goes.
    ~Simulation() {
        for (BodyData* body : bodyOrder)
            TakeOut(*body);
    }

    // [SECTION] Lookups
    template <class H, class T>
    static T& Alive(const SlotMap<H, std::unique_ptr<T>>& table, H handle, const char* call,
                    const char* what) {
        if (const std::unique_ptr<T>* found = table.Find(handle)) return **found;
        throw ArgumentError(std::string(call) + ": " + what + " " +
                            HandleText(handle.index, handle.generation) +
                            " is not alive: gone, or never made.");
    }

    BodyData& Body(BodyHandle handle, const char* call) const { return Alive(bodies, handle, call, "body"); }

    BodyData& DynamicBody(BodyHandle handle, const char* call) const {
        BodyData& body = Body(handle, call);
        if (!body.Dynamic())
            throw InvalidOperationError(
                std::string(call) +
                ": only a dynamic body has a velocity to set or a force to take; this one is " +
                (body.motion == BodyMotion::Static ? "static." : "kinematic."));
        return body;
    }

    ColliderData& Collider(ColliderHandle handle, const char* call) const {
        return Alive(colliders, handle, call, "collider");
    }

    JointData& Joint(JointHandle handle, const char* call) const {
        return Alive(joints, handle, call, "joint");
    }

    JointData& Hinge(JointHandle handle, const char* call) const {
        JointData& joint = Joint(handle, call);
        if (joint.kind != JointKind::Hinge)
            throw InvalidOperationError(std::string(call) + ": the joint is not a hinge.");
        return joint;
    }

    // [SECTION] Colliders
    void CheckCollider(const ColliderDesc& desc, const char* call) const {
        switch (desc.shape) {
        case ColliderShape::Box:
            if (!(desc.halfExtents.x > 0.0f && desc.halfExtents.y > 0.0f && desc.halfExtents.z > 0.0f) ||
                !IsFinite(desc.halfExtents))
                throw ArgumentError(std::string(call) +
                                    ": a box's halfExtents must each be above 0 and finite.");
            break;
        case ColliderShape::Sphere:
            CheckPositive(desc.radius, "a sphere's radius", call);
            break;
        case ColliderShape::Capsule:
            CheckPositive(desc.radius, "a capsule's radius", call);
            CheckPositive(desc.height, "a capsule's height", call);
            if (desc.axis != Axis::X && desc.axis != Axis::Y && desc.axis != Axis::Z)
                throw ArgumentError(std::string(call) + ": axis " +
                                    std::to_string(static_cast<int>(desc.axis)) + " is not an Axis.");
            break;
        case ColliderShape::ConvexMesh:
        case ColliderShape::TriangleMesh:
            if (!meshes.Find(desc.mesh))
                throw ArgumentError(std::string(call) + ": collision mesh " +
                                    HandleText(desc.mesh.index, desc.mesh.generation) + " is not alive.");
            break;
        default:
            throw ArgumentError(std::string(call) + ": shape " +
                                std::to_string(static_cast<int>(desc.shape)) + " is not a ColliderShape.");
        }
        const Vec3& s = desc.scale;
        if (!IsFinite(s) || s.x == 0.0f || s.y == 0.0f || s.z == 0.0f)
            throw ArgumentError(std::string(call) + ": the scale must be finite and not 0 along any axis.");
        ToBullet(desc.localPose, call);
        if (desc.layer < 0 || desc.layer >= kLayerCount)
            throw ArgumentError(std::string(call) + ": layer " + std::to_string(desc.layer) +
                                " is not from 0 to " + std::to_string(kLayerCount - 1) + ".");
        const SurfaceMaterial& m = desc.material;
        if (!(m.staticFriction >= 0.0f && IsFinite(m.staticFriction)) ||
            !(m.dynamicFriction >= 0.0f && IsFinite(m.dynamicFriction)) ||
            !(m.bounciness >= 0.0f && m.bounciness <= 1.0f))
            throw ArgumentError(
                std::string(call) +
                ": a material's frictions must be 0 or more and finite, its bounciness from 0 to 1.");
        for (CombineMode mode : {m.frictionCombine, m.bounceCombine})
            if (static_cast<int>(mode) > static_cast<int>(CombineMode::Maximum))
                throw ArgumentError(std::string(call) + ": combine mode " +
                                    std::to_string(static_cast<int>(mode)) + " is not a CombineMode.");
    }

    // The collider's shape at its scale, and its volume (its share of the body's mass).
    void MakeShape(ColliderData& collider, bool onDynamicBody) {
        const ColliderDesc& desc = collider.desc;
        const btVector3 scale = ToBullet(desc.scale).absolute();
        std::unique_ptr<btCollisionShape> shape;
        switch (desc.shape) {
        case ColliderShape::Box: {
            const btVector3 half = ToBullet(desc.halfExtents) * scale;
            auto box = std::make_unique<btBoxShape>(half);
            SetMargin(*box, half[half.minAxis()]);
            collider.volume = 8.0f * half.x() * half.y() * half.z();
            shape = std::move(box);
            break;
        }
        case ColliderShape::Sphere: {
            const float radius = desc.radius * scale[scale.maxAxis()];
            shape = std::make_unique<btSphereShape>(radius);
            collider.volume = 4.0f / 3.0f * SIMD_PI * radius * radius * radius;
            break;
        }
        case ColliderShape::Capsule: {
            const int along = static_cast<int>(desc.axis);
            const float radius = desc.radius * std::max(scale[(along + 1) % 3], scale[(along + 2) % 3]);
            const float height = std::max(0.0f, desc.height * scale[along] - 2.0f * radius);
            if (desc.axis == Axis::X) shape = std::make_unique<btCapsuleShapeX>(radius, height);
            if (desc.axis == Axis::Y) shape = std::make_unique<btCapsuleShape>(radius, height);
            if (desc.axis == Axis::Z) shape = std::make_unique<btCapsuleShapeZ>(radius, height);
            collider.volume = SIMD_PI * radius * radius * (height + 4.0f / 3.0f * radius);
            break;
        }
        case ColliderShape::ConvexMesh:
        case ColliderShape::TriangleMesh: {
            collider.mesh = *meshes.Find(desc.mesh);
            // A triangle soup has no inside to push out of, so a body that moves takes its hull.
            if (desc.shape == ColliderShape::TriangleMesh && !onDynamicBody) {
                shape = std::make_unique<btScaledBvhTriangleMeshShape>(&collider.mesh->Tree(), scale);
            } else {
                std::unique_ptr<btConvexHullShape> hull = HullOf(*collider.mesh);
                hull->setLocalScaling(scale);
                btVector3 low, high;
                hull->getAabb(btTransform::getIdentity(), low, high);
                const btVector3 size = high - low;
                SetMargin(*hull, size[size.minAxis()] * 0.5f);
                shape = std::move(hull);
            }
            collider.volume = BoxVolume(*shape);
            break;
        }
        }
        shape->setUserPointer(&collider);
        collider.shape = std::move(shape);
        if (collider.trigger) collider.trigger->setCollisionShape(collider.shape.get());
    }

    void DropShape(ColliderData& collider) {
        if (!collider.shape) return;
        // The compound may still hold it: it goes with the next layout.
        auto old = std::make_unique<ColliderData>();
        old->shape = std::move(collider.shape);
        old->mesh = collider.mesh;
        retired.push_back(std::move(old));
    }

    // [SECTION] Bodies in and out of Bullet's world
    bool BelongsInWorld(const BodyData& body) const {
        if (!body.enabled) return false;
        return body.Dynamic() || (body.layers != 0);
    }

    // The body, its triggers and its joints leave Bullet's world, their contacts with them.
    void TakeOut(BodyData& body) {
        for (JointData* joint : body.joints)
            if (joint->inWorld) {
                world.removeConstraint(joint->constraint.get());
                joint->inWorld = false;
            }
        for (ColliderData* collider : body.colliders)
            if (collider->trigger && collider->trigger->getBroadphaseHandle())
                world.removeCollisionObject(collider->trigger.get());
        if (body.inWorld) world.removeRigidBody(body.rigidBody.get());
        body.inWorld = false;
    }

    void PutIn(BodyData& body) {
        if (!body.enabled) return;
        if (BelongsInWorld(body)) {
            const int group = body.Group();
            world.addRigidBody(body.rigidBody.get(), group, MaskOf(group));
            body.inWorld = true;
            // Bullet puts back the world's gravity as it takes a body in.
            ApplyGravity(body);
        }
        const int triggerGroup = body.Moves() ? kMovingTriggerGroup : kStaticTriggerGroup;
        for (ColliderData* collider : body.colliders)
            if (collider->InTrigger())
                world.addCollisionObject(collider->trigger.get(), triggerGroup, MaskOf(triggerGroup));
        PlaceTriggers(body);
        for (JointData* joint : body.joints)
            PutIn(*joint);
    }

    void PutIn(JointData& joint) {
        if (!joint.enabled || joint.inWorld || !joint.body->inWorld ||
            (joint.connected && !joint.connected->inWorld))
            return;
        world.addConstraint(joint.constraint.get(), true);
        joint.inWorld = true;
    }

    void PlaceTriggers(const BodyData& body) {
        const btTransform transform = body.Transform();
        for (ColliderData* collider : body.colliders)
            if (collider->InTrigger() && collider->trigger) {
                collider->trigger->setWorldTransform(transform *
                                                     ToBullet(collider->desc.localPose, "SetPose"));
                if (collider->trigger->getBroadphaseHandle()) world.updateSingleAabb(collider->trigger.get());
            }
    }

    // The pairs a collider is in end without an event.
    void ForgetPairs(const ColliderData& collider) {
        const uint64_t key = KeyOf(collider.handle);
        std::erase_if(
            pairs, [key](const auto& pair) { return pair.first.first == key || pair.first.second == key; });
    }

    void ForgetPairs(const BodyData& body) {
        for (const ColliderData* collider : body.colliders)
            ForgetPairs(*collider);
    }

    // [SECTION] The body's shape and mass
    // Bullet's frame sits at the mass centre, and the body's shape is laid out around it: one solid
    // collider and no mass centre of the caller's is that collider itself (what Bullet simulates
    // fastest), more are a compound of them.
    struct MassLayout {
        btTransform massFrame;
        btVector3 inertia{0, 0, 0};
        std::vector<btTransform> parts; // each solid's place in the mass frame (compound only)
    };

    static std::vector<ColliderData*> Solids(const BodyData& body) {
        std::vector<ColliderData*> solids;
        for (ColliderData* collider : body.colliders)
            if (collider->Solid()) solids.push_back(collider);
        return solids;
    }

    static bool Single(const BodyData& body, const std::vector<ColliderData*>& solids) {
        return solids.size() == 1 && !body.centerOfMass;
    }

    static MassLayout LayOut(const BodyData& body, const std::vector<ColliderData*>& solids) {
        MassLayout layout;
        const float mass = body.Dynamic() ? body.mass : 0.0f;
        if (Single(body, solids)) {
            layout.massFrame = ToBullet(solids[0]->desc.localPose, "AddCollider");
            if (mass > 0.0f) solids[0]->shape->calculateLocalInertia(mass, layout.inertia);
            return layout;
        }
        btVector3 centre(0, 0, 0);
        float volume = 0.0f;
        for (const ColliderData* collider : solids) {
            centre += ToBullet(collider->desc.localPose.position) * collider->volume;
            volume += collider->volume;
        }
        if (volume > 0.0f) centre /= volume;
        if (body.centerOfMass) centre = *body.centerOfMass;
        layout.massFrame = btTransform(btQuaternion::getIdentity(), centre);
        btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (const ColliderData* collider : solids) {
            const btTransform local =
                layout.massFrame.inverse() * ToBullet(collider->desc.localPose, "AddCollider");
            layout.parts.push_back(local);
            if (mass <= 0.0f || volume <= 0.0f) continue;
            // Each part's share of the mass by its volume, about the body's mass centre.
            const float share = mass * collider->volume / volume;
            btVector3 own;
            collider->shape->calculateLocalInertia(share, own);
            const btMatrix3x3& r = local.getBasis();
            const btVector3 d = local.getOrigin();
            tensor += r * Diagonal(own) * r.transpose();
            tensor += Diagonal(btVector3(1, 1, 1) * (d.length2() * share));
            tensor -= Outer(d) * share;
        }
        // The products of inertia are left out: the parts of a vehicle or a crate sit about as
        // symmetric as makes no difference one can see.
        layout.inertia = btVector3(tensor[0][0], tensor[1][1], tensor[2][2]);
        // A body of no solid part (or of parts of no volume) turns as a ball 1 m across would.
        if (mass > 0.0f &&
            !(layout.inertia.x() > 0.0f && layout.inertia.y() > 0.0f && layout.inertia.z() > 0.0f))
            layout.inertia = btVector3(1, 1, 1) * (0.1f * mass);
        return layout;
    }

    // Puts the body's mass frame where the layout has it, keeping the body's pose and velocity.
    static void Place(BodyData& body, const MassLayout& layout) {
        btRigidBody& rigidBody = *body.rigidBody;
        const btTransform pose = body.Transform();
        const btTransform travelled = rigidBody.getInterpolationWorldTransform() * body.massFrame.inverse();
        const btVector3 oldCentre = rigidBody.getWorldTransform().getOrigin();
        body.massFrame = layout.massFrame;
        const btTransform placed = pose * body.massFrame;
        rigidBody.setWorldTransform(placed);
        rigidBody.setInterpolationWorldTransform(
            body.motion == BodyMotion::Kinematic ? travelled * body.massFrame : placed);
        // The mass centre moved in the body: the velocity is now the body's at the new centre.
        if (body.Dynamic())
            rigidBody.setLinearVelocity(rigidBody.getLinearVelocity() +
                                        rigidBody.getAngularVelocity().cross(placed.getOrigin() - oldCentre));
        rigidBody.setMassProps(body.Dynamic() ? body.mass : 0.0f, layout.inertia);
        rigidBody.updateInertiaTensor();
        for (JointData* joint : body.joints)
            PlaceFrames(*joint);
    }

    // The body anew from its colliders, out of Bullet's world and back (its contacts start over).
    void Layout(BodyData& body) {
        TakeOut(body);
        body.layers = 0;
        body.collidesWith = 0;
        for (ColliderData* collider : body.colliders) {
            collider->child = -1;
            if (!collider->shape) MakeShape(*collider, body.Dynamic());
            if (collider->desc.isTrigger && !collider->trigger) {
                collider->trigger = std::make_unique<btCollisionObject>();
                collider->trigger->setCollisionShape(collider->shape.get());
                collider->trigger->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                                     btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
                collider->trigger->setUserIndex(kTriggerObject);
                collider->trigger->setUserPointer(collider);
            }
            if (!collider->Solid()) continue;
            body.layers |= 1u << collider->desc.layer;
            body.collidesWith |= matrix[static_cast<std::size_t>(collider->desc.layer)];
        }
        const std::vector<ColliderData*> solids = Solids(body);
        const MassLayout layout = LayOut(body, solids);
        body.compound.reset();
        btCollisionShape* shape = &body.empty;
        if (Single(body, solids)) {
            shape = solids[0]->shape.get();
        } else if (!solids.empty()) {
            body.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
            for (std::size_t i = 0; i < solids.size(); ++i) {
                solids[i]->child = static_cast<int>(i);
                body.compound->addChildShape(layout.parts[i], solids[i]->shape.get());
            }
            shape = body.compound.get();
        }
        body.rigidBody->setCollisionShape(shape);
        Place(body, layout);
        ApplyMotion(body);
        body.layoutDirty = false;
        PutIn(body);
        if (body.Dynamic()) body.rigidBody->activate(true);
    }

    // The body's parts moved within it, or its mass centre did: laid out where it is, in Bullet's
    // world, so that its contacts carry on (a vehicle may move its mass centre every step).
    void Reposition(BodyData& body) {
        const std::vector<ColliderData*> solids = Solids(body);
        if (body.layoutDirty || Single(body, solids) != !body.compound) return MarkLayout(body);
        const MassLayout layout = LayOut(body, solids);
        for (std::size_t i = 0; i < layout.parts.size(); ++i)
            body.compound->updateChildTransform(static_cast<int>(i), layout.parts[i],
                                                i + 1 == layout.parts.size());
        Place(body, layout);
        if (body.inWorld) world.updateSingleAabb(body.rigidBody.get());
        PlaceTriggers(body);
        if (body.Dynamic()) body.rigidBody->activate(true);
    }

    void FlushLayouts() {
        if (!layoutsDirty) return;
        layoutsDirty = false;
        for (BodyData* body : bodyOrder)
            if (body->layoutDirty) Layout(*body);
        retired.clear();
    }

    void MarkLayout(BodyData& body) {
        body.layoutDirty = true;
        layoutsDirty = true;
    }

    // The motion's flags, gravity, constraint factors; Bullet's damping follows at the next step.
    void ApplyMotion(BodyData& body) {
        btRigidBody& rigidBody = *body.rigidBody;
        int flags = rigidBody.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (body.motion == BodyMotion::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (!body.Dynamic()) flags |= btCollisionObject::CF_STATIC_OBJECT;
        rigidBody.setCollisionFlags(flags);
        // A kinematic body asleep would not carry its moves into the simulation.
        if (body.motion == BodyMotion::Kinematic) rigidBody.forceActivationState(DISABLE_DEACTIVATION);
        if (body.Dynamic() && rigidBody.getActivationState() == DISABLE_DEACTIVATION)
            rigidBody.forceActivationState(ACTIVE_TAG);
        ApplyGravity(body);
        const uint8_t frozen = body.Dynamic() ? body.dynamics.constraints : 0;
        const btVector3 linear(frozen & kFreezePositionX ? 0.0f : 1.0f,
                               frozen & kFreezePositionY ? 0.0f : 1.0f,
                               frozen & kFreezePositionZ ? 0.0f : 1.0f);
        const btVector3 angular(frozen & kFreezeRotationX ? 0.0f : 1.0f,
                                frozen & kFreezeRotationY ? 0.0f : 1.0f,
                                frozen & kFreezeRotationZ ? 0.0f : 1.0f);
        rigidBody.setLinearFactor(linear);
        rigidBody.setAngularFactor(angular);
        if (body.Dynamic()) {
            rigidBody.setLinearVelocity(rigidBody.getLinearVelocity() * linear);
            rigidBody.setAngularVelocity(rigidBody.getAngularVelocity() * angular);
        }
        body.dampingStep = 0.0f;
    }

    void ApplyGravity(BodyData& body) {
        btRigidBody& rigidBody = *body.rigidBody;
        const bool falls = body.Dynamic() && body.dynamics.useGravity;
        rigidBody.setFlags(falls ? rigidBody.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                 : rigidBody.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigidBody.setGravity(falls ? world.getGravity() : btVector3(0, 0, 0));
    }

    // [SECTION] Joints
    // Bullet's constraint frames are in the bodies' mass frames, which move when a body's parts do.
    static void PlaceFrames(JointData& joint) {
        const btTransform inBody = joint.body->massFrame.inverse() * joint.frameInBody;
        const btTransform inConnected = joint.connected
                                            ? joint.connected->massFrame.inverse() * joint.frameInConnected
                                            : joint.frameInConnected;
        joint.constraint->setFrames(inBody, inConnected);
    }

    static void WakeJointBodies(JointData& joint) {
        joint.body->rigidBody->activate(true);
        if (joint.connected) joint.connected->rigidBody->activate(true);
    }

    static void ConfigureHinge(JointData& joint) {
        btGeneric6DofSpring2Constraint& c = *joint.constraint;
        // About the frame's X, between the limits; free (lower above upper) without them.
        c.setAngularLowerLimit(btVector3(joint.limits.enabled ? joint.limits.min : 1.0f, 0, 0));
        c.setAngularUpperLimit(btVector3(joint.limits.enabled ? joint.limits.max : -1.0f, 0, 0));
        c.enableSpring(3, joint.spring.enabled);
        c.setStiffness(3, joint.spring.spring);
        c.setDamping(3, joint.spring.damper);
        c.setEquilibriumPoint(3, joint.spring.targetAngle);
        c.enableMotor(3, joint.motor.enabled);
        c.setTargetVelocity(3, joint.motor.targetVelocity);
        c.setMaxMotorForce(3, joint.motor.maxForce);
        WakeJointBodies(joint);
    }

    void RemoveJoint(JointData& joint) {
        if (joint.inWorld) world.removeConstraint(joint.constraint.get());
        std::erase(joint.body->joints, &joint);
        if (joint.connected) std::erase(joint.connected->joints, &joint);
        WakeJointBodies(joint);
        joints.Erase(joint.handle);
    }

    // Bullet's broadphase keeps counters that turn with every step, even of an empty world, and
    // they decide the order in which it finds pairs, so the order of the solver's contacts. A world
    // left empty (the start-up screen, a scene between two levels) starts them again from zero, so
    // the number of frames a load took on the worker never changes how the level then plays.
    void ForgetHistoryWhenEmpty() {
        if (bodies.Size() != 0) return;
        broadphase.resetPool(&dispatcher);
        solver.reset();
    }

    // [SECTION] The step
    void Step(float dt) {
        ForgetHistoryWhenEmpty();
        FlushLayouts();
        // Static bodies move only when placed, which sets both their poses: the level's hundreds of
        // boxes cost nothing here.
        for (BodyData* body : movingOrder) {
            body->previous = body->current;
            const btRigidBody& moving = *body->rigidBody;
            body->stepVelocity = moving.getLinearVelocity();
            body->stepSpin = moving.getAngularVelocity();
            body->stepCentre = moving.getCenterOfMassPosition();
            if (!body->Dynamic() || body->dampingStep == dt) continue;
            body->rigidBody->setDamping(BulletDamping(body->dynamics.linearDrag, dt),
                                        BulletDamping(body->dynamics.angularDrag, dt));
            body->dampingStep = dt;
        }
        // One substep of exactly the fixed step (no maximum of substeps: Bullet takes the step as it
        // is given), so that Bullet keeps no time of its own between the world's steps.
        world.stepSimulation(dt, 0, dt);
        for (BodyData* body : movingOrder) {
            if (body->Dynamic() && body->inWorld) {
                btRigidBody& rigidBody = *body->rigidBody;
                const float limit = body->dynamics.maxAngularVelocity;
                const btVector3 spin = rigidBody.getAngularVelocity();
                if (spin.length2() > limit * limit)
                    rigidBody.setAngularVelocity(spin * (limit / spin.length()));
                PlaceTriggers(*body);
            }
            body->current = PoseOf(body->Transform());
        }
        boxesStale = true;
        CollectEvents();
    }

    // Bullet updates the boxes of what moved as the next step begins; a query between steps
    // brings them up to date first.
    void Prepare() {
        FlushLayouts();
        if (!boxesStale) return;
        world.updateAabbs();
        boxesStale = false;
    }

    // [SECTION] Events
    void CollectEvents() {
        events.clear();
        points.clear();
        std::map<PairKey, PairContact> found;
        const int manifolds = dispatcher.getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
            for (int p = 0; p < manifold.getNumContacts(); ++p) {
                const btManifoldPoint& point = manifold.getContactPoint(p);
                ColliderData* first = point.m_partId0 == kOurPoint ? ColliderAt(point.m_index0) : nullptr;
                ColliderData* second = point.m_partId1 == kOurPoint ? ColliderAt(point.m_index1) : nullptr;
                if (!first || !second) continue;
                const bool flip = KeyOf(first->handle) > KeyOf(second->handle);
                ColliderData& a = flip ? *second : *first;
                ColliderData& b = flip ? *first : *second;
                PairContact& contact = found[{KeyOf(a.handle), KeyOf(b.handle)}];
                const float distance = point.getDistance();
                contact.touching = contact.touching || distance <= 0.0f;
                contact.trigger = a.desc.isTrigger || b.desc.isTrigger;
                if (contact.trigger) continue;
                // Bullet's normal points from its second object toward its first.
                const btVector3 normal = flip ? -point.m_normalWorldOnB : point.m_normalWorldOnB;
                const btVector3 at = point.getPositionWorldOnB();
                if (contact.points.empty())
                    contact.relativeVelocity = b.body->StepVelocityAt(at) - a.body->StepVelocityAt(at);
                contact.impulse += normal * point.getAppliedImpulse();
                contact.points.push_back({FromBullet(at), FromBullet(normal), distance});
            }
        }

        std::vector<PhysicsEvent> contacts;
        for (auto& [key, contact] : found) {
            PhysicsEvent event;
            event.kind = PhysicsEventKind::CollisionStay;
            event.a = HandleOfKey(key.first);
            event.b = HandleOfKey(key.second);
            if (!pairs.count(key)) {
                if (!contact.touching) continue; // near, not touching yet
                pairs.emplace(key, contact.trigger);
                event.kind = PhysicsEventKind::CollisionEnter;
            }
            if (contact.trigger) {
                event.kind = event.kind == PhysicsEventKind::CollisionEnter ? PhysicsEventKind::TriggerEnter
                                                                            : PhysicsEventKind::TriggerStay;
                events.push_back(event);
                continue;
            }
            event.relativeVelocity = FromBullet(contact.relativeVelocity);
            event.impulse = FromBullet(contact.impulse);
            event.firstPoint = static_cast<uint32_t>(points.size());
            event.pointCount = static_cast<uint32_t>(contact.points.size());
            points.insert(points.end(), contact.points.begin(), contact.points.end());
            contacts.push_back(event);
        }
        for (auto pair = pairs.begin(); pair != pairs.end();) {
            if (found.count(pair->first)) {
                ++pair;
                continue;
            }
            const bool trigger = pair->second;
            PhysicsEvent exit;
            exit.kind = trigger ? PhysicsEventKind::TriggerExit : PhysicsEventKind::CollisionExit;
            exit.a = HandleOfKey(pair->first.first);
            exit.b = HandleOfKey(pair->first.second);
            (trigger ? events : contacts).push_back(exit);
            pair = pairs.erase(pair);
        }
        events.insert(events.end(), contacts.begin(), contacts.end());
    }

    ColliderData* ColliderAt(int slot) const {
        const auto index = static_cast<std::size_t>(slot);
        return slot >= 0 && index < colliderSlot.size() ? colliderSlot[index] : nullptr;
    }
};

// [SECTION] The engine system

BulletPhysics::BulletPhysics()
    : _simulation(std::make_unique<Simulation>())
    , _scene(std::make_unique<PhysicsScene>(*this)) {}

// The scene's records go before the world they name.
BulletPhysics::~BulletPhysics() {
    _scene.reset();
}

void BulletPhysics::OnFixedStep(World& world) {
    _scene->LoadLayers(world);
    _scene->BeforeStep();
    Step(static_cast<float>(world.Time().fixedDeltaTime));
}

void BulletPhysics::OnFixedStepResults(World& /*world*/) {
    _scene->AfterStep();
}

void BulletPhysics::OnFixedStepEvents(World& world) {
    _scene->DispatchEvents(world);
}

void BulletPhysics::OnDestroyRequested(World& /*world*/, Object& object) {
    _scene->DestroyRequested(object);
}

void BulletPhysics::Step(float seconds) {
    _simulation->Step(seconds);
    ++_steps;
}

// [SECTION] Bodies

BodyHandle BulletPhysics::CreateBody(const BodyDesc& desc) {
    if (desc.motion != BodyMotion::Static && desc.motion != BodyMotion::Kinematic &&
        desc.motion != BodyMotion::Dynamic)
        throw ArgumentError("CreateBody: motion " + std::to_string(static_cast<int>(desc.motion)) +
                            " is not a BodyMotion.");
    if (desc.shape != BodyShape::Box && desc.shape != BodyShape::Sphere && desc.shape != BodyShape::None)
        throw ArgumentError("CreateBody: shape " + std::to_string(static_cast<int>(desc.shape)) +
                            " is not a BodyShape.");
    const bool dynamic = desc.motion == BodyMotion::Dynamic;
    if (dynamic && !(desc.mass > 0.0f && std::isfinite(desc.mass)))
        throw ArgumentError("CreateBody: a dynamic body's mass must be above 0 and finite.");
    const btTransform transform = ToBullet(desc.pose, "CreateBody");
    ColliderDesc first;
    first.shape = desc.shape == BodyShape::Sphere ? ColliderShape::Sphere : ColliderShape::Box;
    first.halfExtents = desc.halfExtents;
    first.radius = desc.radius;
    if (desc.shape != BodyShape::None) _simulation->CheckCollider(first, "CreateBody");

    Simulation& s = *_simulation;
    auto made = std::make_unique<BodyData>();
    BodyData& body = *made;
    body.matrix = &s.matrix;
    body.motion = desc.motion;
    body.mass = dynamic ? desc.mass : 1.0f;
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &body.empty);
    info.m_startWorldTransform = transform;
    body.rigidBody = std::make_unique<btRigidBody>(info);
    body.rigidBody->setUserIndex(kBodyObject);
    body.rigidBody->setUserPointer(&body);
    body.current = body.previous = PoseOf(transform);
    body.handle = s.bodies.Insert(std::move(made));
    s.bodyOrder.push_back(&body);
    if (body.Moves()) s.movingOrder.push_back(&body);
    if (desc.shape != BodyShape::None) AddCollider(body.handle, first);
    s.Layout(body);
    return body.handle;
}

void BulletPhysics::DestroyBody(BodyHandle handle) {
    Simulation& s = *_simulation;
    const std::unique_ptr<BodyData>* found = s.bodies.Find(handle);
    if (!found) return;
    BodyData& body = **found;
    s.TakeOut(body);
    while (!body.joints.empty())
        s.RemoveJoint(*body.joints.back());
    s.ForgetPairs(body);
    for (ColliderData* collider : body.colliders) {
        s.colliderSlot[collider->handle.index] = nullptr;
        s.colliders.Erase(collider->handle);
    }
    std::erase(s.bodyOrder, &body);
    std::erase(s.movingOrder, &body);
    s.bodies.Erase(handle);
    s.ForgetHistoryWhenEmpty();
}

void BulletPhysics::SetPose(BodyHandle handle, const Pose& pose) {
    BodyData& body = _simulation->Body(handle, "SetPose");
    const btTransform transform = ToBullet(pose, "SetPose") * body.massFrame;
    btRigidBody& rigidBody = *body.rigidBody;
    rigidBody.setWorldTransform(transform);
    // Bullet works out a kinematic body's velocity from where it was at the last step to where it
    // is now, which is what lets it push; any other body starts the step from the new pose, and is
    // drawn there from the start.
    if (body.motion != BodyMotion::Kinematic) {
        rigidBody.setInterpolationWorldTransform(transform);
        body.current = body.previous = PoseOf(body.Transform());
    }
    if (body.Dynamic()) rigidBody.activate(true);
    // So that a query before the next step finds the body where it now is.
    if (body.inWorld) _simulation->world.updateSingleAabb(&rigidBody);
    _simulation->PlaceTriggers(body);
}

Pose BulletPhysics::GetPose(BodyHandle body) const {
    return PoseOf(_simulation->Body(body, "GetPose").Transform());
}

Vec3 BulletPhysics::GetLinearVelocity(BodyHandle body) const {
    return FromBullet(_simulation->Body(body, "GetLinearVelocity").rigidBody->getLinearVelocity());
}

Vec3 BulletPhysics::GetAngularVelocity(BodyHandle body) const {
    return FromBullet(_simulation->Body(body, "GetAngularVelocity").rigidBody->getAngularVelocity());
}

void BulletPhysics::SetLinearVelocity(BodyHandle body, const Vec3& velocity) {
    btRigidBody& rigidBody = *_simulation->DynamicBody(body, "SetLinearVelocity").rigidBody;
    if (!IsFinite(velocity)) throw ArgumentError("SetLinearVelocity: the velocity is not finite.");
    rigidBody.setLinearVelocity(ToBullet(velocity) * rigidBody.getLinearFactor());
    rigidBody.activate(true);
}

void BulletPhysics::SetAngularVelocity(BodyHandle body, const Vec3& velocity) {
    btRigidBody& rigidBody = *_simulation->DynamicBody(body, "SetAngularVelocity").rigidBody;
    if (!IsFinite(velocity)) throw ArgumentError("SetAngularVelocity: the velocity is not finite.");
    rigidBody.setAngularVelocity(ToBullet(velocity) * rigidBody.getAngularFactor());
    rigidBody.activate(true);
}

void BulletPhysics::SetMotion(BodyHandle handle, BodyMotion motion) {
    BodyData& body = _simulation->Body(handle, "SetMotion");
    if (motion == body.motion) return;
    if (body.motion == BodyMotion::Static || motion == BodyMotion::Static ||
        (motion != BodyMotion::Kinematic && motion != BodyMotion::Dynamic))
        throw InvalidOperationError("SetMotion: only a kinematic body can become dynamic and a dynamic one "
                                    "kinematic.");
    body.motion = motion;
    // It stops where it is: a kinematic body moves only as it is placed, and one made dynamic again
    // starts to fall from rest.
    body.rigidBody->setLinearVelocity(btVector3(0, 0, 0));
    body.rigidBody->setAngularVelocity(btVector3(0, 0, 0));
    body.rigidBody->setInterpolationWorldTransform(body.rigidBody->getWorldTransform());
    for (ColliderData* collider : body.colliders)
        if (collider->desc.shape == ColliderShape::TriangleMesh) _simulation->DropShape(*collider);
    _simulation->Layout(body);
    _simulation->retired.clear();
}

BodyMotion BulletPhysics::GetMotion(BodyHandle body) const {
    return _simulation->Body(body, "GetMotion").motion;
}

void BulletPhysics::SetBodyEnabled(BodyHandle handle, bool enabled) {
    BodyData& body = _simulation->Body(handle, "SetBodyEnabled");
    if (body.enabled == enabled) return;
    body.enabled = enabled;
    if (enabled) {
        _simulation->MarkLayout(body);
        return;
    }
    _simulation->TakeOut(body);
    _simulation->ForgetPairs(body);
}

void BulletPhysics::SetMass(BodyHandle handle, float mass) {
    BodyData& body = _simulation->Body(handle, "SetMass");
    CheckPositive(mass, "the mass", "SetMass");
    if (body.mass == mass) return;
    body.mass = mass;
    _simulation->MarkLayout(body);
}

float BulletPhysics::GetMass(BodyHandle body) const {
    return _simulation->Body(body, "GetMass").mass;
}

void BulletPhysics::SetCenterOfMass(BodyHandle handle, std::optional<Vec3> local) {
    BodyData& body = _simulation->Body(handle, "SetCenterOfMass");
    if (local) CheckFinite(*local, "the centre of mass", "SetCenterOfMass");
    std::optional<btVector3> wanted;
    if (local) wanted = ToBullet(*local);
    if (wanted == body.centerOfMass) return;
    body.centerOfMass = wanted;
    _simulation->Reposition(body);
}

Vec3 BulletPhysics::GetCenterOfMass(BodyHandle handle) const {
    BodyData& body = _simulation->Body(handle, "GetCenterOfMass");
    _simulation->FlushLayouts();
    return FromBullet(body.massFrame.getOrigin());
}

Vec3 BulletPhysics::GetInertia(BodyHandle handle) const {
    BodyData& body = _simulation->Body(handle, "GetInertia");
    _simulation->FlushLayouts();
    return body.Dynamic() ? FromBullet(body.rigidBody->getLocalInertia()) : Vec3{};
}

void BulletPhysics::SetDynamics(BodyHandle handle, const BodyDynamics& dynamics) {
    BodyData& body = _simulation->Body(handle, "SetDynamics");
    if (!(dynamics.linearDrag >= 0.0f) || !(dynamics.angularDrag >= 0.0f) ||
        std::isnan(dynamics.linearDrag) || std::isnan(dynamics.angularDrag))
        throw ArgumentError("SetDynamics: a drag must be 0 or more.");
    if (!(dynamics.maxAngularVelocity > 0.0f))
        throw ArgumentError("SetDynamics: the largest angular velocity must be above 0.");
    body.dynamics = dynamics;
    _simulation->ApplyMotion(body);
}

void BulletPhysics::AddForce(BodyHandle handle, const Vec3& force, ForceMode mode) {
    BodyData& body = _simulation->DynamicBody(handle, "AddForce");
    CheckFinite(force, "the force", "AddForce");
    btRigidBody& rigidBody = *body.rigidBody;
    const btVector3 f = ToBullet(force);
    switch (mode) {
    case ForceMode::Force:
        rigidBody.applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        rigidBody.applyCentralForce(f * body.mass);
        break;
    case ForceMode::Impulse:
        rigidBody.applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        rigidBody.applyCentralImpulse(f * body.mass);
        break;
    }
    rigidBody.activate(true);
}

void BulletPhysics::AddForceAtPosition(BodyHandle handle, const Vec3& force, const Vec3& position,
                                       ForceMode mode) {
    BodyData& body = _simulation->DynamicBody(handle, "AddForceAtPosition");
    CheckFinite(force, "the force", "AddForceAtPosition");
    CheckFinite(position, "the position", "AddForceAtPosition");
    _simulation->FlushLayouts();
    btRigidBody& rigidBody = *body.rigidBody;
    const btVector3 lever = ToBullet(position) - rigidBody.getCenterOfMassPosition();
    btVector3 f = ToBullet(force);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= body.mass;
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        rigidBody.applyForce(f, lever);
    else
        rigidBody.applyImpulse(f, lever);
    rigidBody.activate(true);
}

void BulletPhysics::AddTorque(BodyHandle handle, const Vec3& torque, ForceMode mode) {
    BodyData& body = _simulation->DynamicBody(handle, "AddTorque");
    CheckFinite(torque, "the torque", "AddTorque");
    _simulation->FlushLayouts();
    btRigidBody& rigidBody = *body.rigidBody;
    btVector3 t = ToBullet(torque);
    // An angular acceleration or velocity change takes the inertia about that axis, as a linear
    // one takes the mass.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        const btMatrix3x3& r = rigidBody.getWorldTransform().getBasis();
        t = r * Diagonal(rigidBody.getLocalInertia()) * r.transpose() * t;
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        rigidBody.applyTorque(t);
    else
        rigidBody.applyTorqueImpulse(t);
    rigidBody.activate(true);
}

void BulletPhysics::Sleep(BodyHandle handle) {
    BodyData& body = _simulation->Body(handle, "Sleep");
    if (!body.Dynamic()) return;
    body.rigidBody->setLinearVelocity(btVector3(0, 0, 0));
    body.rigidBody->setAngularVelocity(btVector3(0, 0, 0));
    body.rigidBody->setActivationState(ISLAND_SLEEPING);
}

void BulletPhysics::WakeUp(BodyHandle handle) {
    BodyData& body = _simulation->Body(handle, "WakeUp");
    if (body.Dynamic()) body.rigidBody->activate(true);
}

bool BulletPhysics::IsSleeping(BodyHandle handle) const {
    const BodyData& body = _simulation->Body(handle, "IsSleeping");
    return body.Dynamic() && body.rigidBody->getActivationState() == ISLAND_SLEEPING;
}

Pose BulletPhysics::GetInterpolatedPose(BodyHandle handle, double t) const {
    const BodyData& body = _simulation->Body(handle, "GetInterpolatedPose");
    const auto f = static_cast<float>(std::clamp(t, 0.0, 1.0));
    const Vec3& a = body.previous.position;
    const Vec3& b = body.current.position;
    return {{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f},
            Slerp(body.previous.rotation, body.current.rotation, f)};
}

// [SECTION] Colliders

ColliderHandle BulletPhysics::AddCollider(BodyHandle handle, const ColliderDesc& desc) {
    Simulation& s = *_simulation;
    BodyData& body = s.Body(handle, "AddCollider");
    s.CheckCollider(desc, "AddCollider");
    auto made = std::make_unique<ColliderData>();
    ColliderData& collider = *made;
    collider.body = &body;
    collider.desc = desc;
    collider.serial = ++s.colliderSerial;
    collider.handle = s.colliders.Insert(std::move(made));
    if (s.colliderSlot.size() <= collider.handle.index) s.colliderSlot.resize(collider.handle.index + 1);
    s.colliderSlot[collider.handle.index] = &collider;
    body.colliders.push_back(&collider);
    s.MarkLayout(body);
    return collider.handle;
}

void BulletPhysics::RemoveCollider(ColliderHandle handle) {
    Simulation& s = *_simulation;
    std::unique_ptr<ColliderData>* found = s.colliders.Find(handle);
    if (!found) return;
    ColliderData& collider = **found;
    BodyData& body = *collider.body;
    if (collider.trigger && collider.trigger->getBroadphaseHandle())
        s.world.removeCollisionObject(collider.trigger.get());
    s.ForgetPairs(collider);
    std::erase(body.colliders, &collider);
    s.colliderSlot[handle.index] = nullptr;
    // Its shape stays with the body's compound until the body is laid out without it.
    s.DropShape(collider);
    s.MarkLayout(body);
    s.colliders.Erase(handle);
}

void BulletPhysics::UpdateCollider(ColliderHandle handle, const ColliderDesc& desc) {
    Simulation& s = *_simulation;
    ColliderData& collider = s.Collider(handle, "UpdateCollider");
    s.CheckCollider(desc, "UpdateCollider");
    ColliderDesc& old = collider.desc;
    const bool sameShape = desc.shape == old.shape && desc.halfExtents == old.halfExtents &&
                           desc.radius == old.radius && desc.height == old.height && desc.axis == old.axis &&
                           desc.mesh == old.mesh && desc.scale == old.scale;
    const bool sameKind = desc.isTrigger == old.isTrigger && desc.layer == old.layer;
    const bool moved = !(desc.localPose == old.localPose);
    if (!sameKind) s.ForgetPairs(collider);
    old = desc; // a material alone is read by the contacts as they come
    if (!sameShape) {
        s.DropShape(collider);
        s.MarkLayout(*collider.body);
    } else if (!sameKind) {
        s.MarkLayout(*collider.body);
    } else if (moved) {
        s.Reposition(*collider.body);
    }
}

void BulletPhysics::SetColliderEnabled(ColliderHandle handle, bool enabled) {
    Simulation& s = *_simulation;
    ColliderData& collider = s.Collider(handle, "SetColliderEnabled");
    if (collider.enabled == enabled) return;
    collider.enabled = enabled;
    if (!enabled) {
        s.ForgetPairs(collider);
        if (collider.trigger && collider.trigger->getBroadphaseHandle())
            s.world.removeCollisionObject(collider.trigger.get());
    }
    s.MarkLayout(*collider.body);
}

BodyHandle BulletPhysics::ColliderBody(ColliderHandle collider) const {
    return _simulation->Collider(collider, "ColliderBody").body->handle;
}

CollisionMeshHandle BulletPhysics::CreateCollisionMesh(std::span<const Vec3> positions,
                                                       std::span<const uint32_t> triangles) {
    if (positions.empty()) throw ArgumentError("CreateCollisionMesh: a mesh needs at least one position.");
    if (triangles.size() % 3 != 0)
        throw ArgumentError("CreateCollisionMesh: triangles take three indices each, not " +
                            std::to_string(triangles.size()) + " in all.");
    auto mesh = std::make_shared<MeshData>();
    for (const Vec3& p : positions) {
        CheckFinite(p, "a position", "CreateCollisionMesh");
        mesh->points.push_back(ToBullet(p));
        mesh->vertices.insert(mesh->vertices.end(), {p.x, p.y, p.z});
    }
    for (uint32_t index : triangles) {
        if (index >= positions.size())
            throw ArgumentError("CreateCollisionMesh: index " + std::to_string(index) + " is past the " +
                                std::to_string(positions.size()) + " positions.");
        mesh->indices.push_back(static_cast<int>(index));
    }
    return _simulation->meshes.Insert(std::move(mesh));
}

void BulletPhysics::DestroyCollisionMesh(CollisionMeshHandle mesh) {
    _simulation->meshes.Erase(mesh);
}

// [SECTION] Joints

JointHandle BulletPhysics::CreateJoint(const JointDesc& desc) {
    Simulation& s = *_simulation;
    if (desc.kind != JointKind::Hinge && desc.kind != JointKind::Fixed)
        throw ArgumentError("CreateJoint: kind " + std::to_string(static_cast<int>(desc.kind)) +
                            " is not a JointKind.");
    BodyData& body = s.Body(desc.body, "CreateJoint");
    if (body.motion == BodyMotion::Static)
        throw ArgumentError("CreateJoint: a static body has no joints to move it.");
    BodyData* connected = desc.connectedBody.IsNull() ? nullptr : &s.Body(desc.connectedBody, "CreateJoint");
    if (connected == &body) throw ArgumentError("CreateJoint: a body cannot be joined to itself.");
    CheckFinite(desc.anchor, "the anchor", "CreateJoint");
    CheckFinite(desc.axis, "the axis", "CreateJoint");
    btVector3 axis = ToBullet(desc.axis);
    if (!(axis.length2() > 0.0f)) throw ArgumentError("CreateJoint: the axis has no length.");
    axis.normalize();
    s.FlushLayouts();

    auto made = std::make_unique<JointData>();
    JointData& joint = *made;
    joint.kind = desc.kind;
    joint.body = &body;
    joint.connected = connected;
    // A frame whose X is the axis, at the anchor; the connected body holds it where it is now.
    btVector3 y, z;
    btPlaneSpace1(axis, y, z);
    const btMatrix3x3 basis(axis.x(), y.x(), z.x(), axis.y(), y.y(), z.y(), axis.z(), y.z(), z.z());
    joint.frameInBody = btTransform(basis, ToBullet(desc.anchor));
    const btTransform inWorld = body.Transform() * joint.frameInBody;
    joint.frameInConnected = connected ? connected->Transform().inverse() * inWorld : inWorld;
    btRigidBody& other = connected ? *connected->rigidBody : btTypedConstraint::getFixedBody();
    joint.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(
        *body.rigidBody, other, btTransform::getIdentity(), btTransform::getIdentity());
    s.PlaceFrames(joint);
    joint.constraint->setLinearLowerLimit(btVector3(0, 0, 0));
    joint.constraint->setLinearUpperLimit(btVector3(0, 0, 0));
    if (desc.kind == JointKind::Hinge) {
        s.ConfigureHinge(joint);
    } else {
        joint.constraint->setAngularLowerLimit(btVector3(0, 0, 0));
        joint.constraint->setAngularUpperLimit(btVector3(0, 0, 0));
    }
    joint.handle = s.joints.Insert(std::move(made));
    body.joints.push_back(&joint);
    if (connected) connected->joints.push_back(&joint);
    s.PutIn(joint);
    s.WakeJointBodies(joint);
    return joint.handle;
}

void BulletPhysics::DestroyJoint(JointHandle handle) {
    if (std::unique_ptr<JointData>* joint = _simulation->joints.Find(handle))
        _simulation->RemoveJoint(**joint);
}

void BulletPhysics::SetJointEnabled(JointHandle handle, bool enabled) {
    Simulation& s = *_simulation;
    JointData& joint = s.Joint(handle, "SetJointEnabled");
    if (joint.enabled == enabled) return;
    joint.enabled = enabled;
    if (enabled) {
        s.PutIn(joint);
    } else if (joint.inWorld) {
        s.world.removeConstraint(joint.constraint.get());
        joint.inWorld = false;
    }
    s.WakeJointBodies(joint);
}

void BulletPhysics::SetHingeLimits(JointHandle handle, const HingeLimits& limits) {
    JointData& joint = _simulation->Hinge(handle, "SetHingeLimits");
    if (limits.enabled && !(limits.min >= -SIMD_PI && limits.min <= limits.max && limits.max <= SIMD_PI))
        throw ArgumentError("SetHingeLimits: the limits must run from min to max within -pi to pi.");
    joint.limits = limits;
    _simulation->ConfigureHinge(joint);
}

void BulletPhysics::SetHingeSpring(JointHandle handle, const HingeSpring& spring) {
    JointData& joint = _simulation->Hinge(handle, "SetHingeSpring");
    if (!(spring.spring >= 0.0f) || !(spring.damper >= 0.0f) || !IsFinite(spring.spring) ||
        !IsFinite(spring.damper) || !IsFinite(spring.targetAngle))
        throw ArgumentError("SetHingeSpring: the spring and the damper must be 0 or more, and all finite.");
    joint.spring = spring;
    _simulation->ConfigureHinge(joint);
}

void BulletPhysics::SetHingeMotor(JointHandle handle, const HingeMotor& motor) {
    JointData& joint = _simulation->Hinge(handle, "SetHingeMotor");
    if (!(motor.maxForce >= 0.0f) || !IsFinite(motor.maxForce) || !IsFinite(motor.targetVelocity))
        throw ArgumentError("SetHingeMotor: the force must be 0 or more, and both finite.");
    joint.motor = motor;
    _simulation->ConfigureHinge(joint);
}

float BulletPhysics::GetHingeAngle(JointHandle handle) const {
    JointData& joint = _simulation->Hinge(handle, "GetHingeAngle");
    joint.constraint->calculateTransforms();
    return joint.constraint->getAngle(0);
}

namespace {

// The moment a body turns about `axis` with, held at the joint's frame: its own inertia about the
// axis and its mass at its distance from the frame; infinite for what does not move.
btScalar TurningMoment(const btRigidBody& body, const btVector3& frame, const btVector3& axis) {
    if (body.getInvMass() == 0) return BT_LARGE_FLOAT;
    const btScalar reach = (frame - body.getCenterOfMassPosition()).length2();
    return reach / body.getInvMass() + 1 / (body.getInvInertiaTensorWorld() * axis).length();
}

} // namespace

float BulletPhysics::GetHingeStiffness(JointHandle handle, float step) const {
    JointData& joint = _simulation->Hinge(handle, "GetHingeStiffness");
    if (!(step > 0.0f) || !std::isfinite(step))
        throw ArgumentError("GetHingeStiffness: the step must be above 0.");
    btGeneric6DofSpring2Constraint& c = *joint.constraint;
    c.calculateTransforms();
    // Bullet keeps a spring's angular frequency times the step at 1/4 or less, lest the spring
    // overshoot between steps: above it, k = m / (16 step^2), m the two bodies' moments in series.
    const btVector3 axis = c.getAxis(0);
    const btScalar a = TurningMoment(c.getRigidBodyA(), c.getCalculatedTransformA().getOrigin(), axis);
    const btScalar b = TurningMoment(c.getRigidBodyB(), c.getCalculatedTransformB().getOrigin(), axis);
    const btScalar moment = b >= BT_LARGE_FLOAT ? a : a >= BT_LARGE_FLOAT ? b : a * b / (a + b);
    const btScalar spring = joint.spring.spring;
    if (!(btSqrt(spring / moment) * step > btScalar(0.25))) return spring;
    return static_cast<float>(moment / (btScalar(16) * step * step));
}

float BulletPhysics::GetHingeVelocity(JointHandle handle) const {
    const JointData& joint = _simulation->Hinge(handle, "GetHingeVelocity");
    const btVector3 axis = joint.body->rigidBody->getWorldTransform().getBasis() *
                           (joint.body->massFrame.inverse() * joint.frameInBody).getBasis().getColumn(0);
    btVector3 spin = joint.body->rigidBody->getAngularVelocity();
    if (joint.connected) spin -= joint.connected->rigidBody->getAngularVelocity();
    return spin.dot(axis);
}

// [SECTION] Layers

void BulletPhysics::SetCollisionMatrix(const CollisionMatrix& matrix) {
    for (int a = 0; a < kLayerCount; ++a)
        for (int b = 0; b < kLayerCount; ++b)
            if (LayersMeet(matrix, a, b) != LayersMeet(matrix, b, a))
                throw ArgumentError("SetCollisionMatrix: layers " + std::to_string(a) + " and " +
                                    std::to_string(b) +
                                    " meet one way only; a pair meets both ways or not at all.");
    Simulation& s = *_simulation;
    s.matrix = matrix;
    for (BodyData* body : s.bodyOrder) {
        body->collidesWith = 0;
        for (const ColliderData* collider : body->colliders)
            if (collider->Solid())
                body->collidesWith |= matrix[static_cast<std::size_t>(collider->desc.layer)];
    }
    // Contacts between layers that no longer meet end now, without an event.
    btOverlappingPairCache& cache = *s.broadphase.getOverlappingPairCache();
    btBroadphasePairArray& overlapping = cache.getOverlappingPairArray();
    for (int i = 0; i < overlapping.size(); ++i) {
        btBroadphasePair& pair = overlapping[i];
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!s.dispatcher.Meet(a, b)) cache.cleanOverlappingPair(pair, &s.dispatcher);
    }
    std::erase_if(s.pairs, [&](const auto& pair) {
        const ColliderData& a = *s.colliderSlot[HandleOfKey(pair.first.first).index];
        const ColliderData& b = *s.colliderSlot[HandleOfKey(pair.first.second).index];
        return !LayersMeet(matrix, a.desc.layer, b.desc.layer);
    });
    // The parts of a compound meet one by one: their algorithms are made anew with the new matrix.
    for (BodyData* body : s.bodyOrder)
        if (body->compound) s.MarkLayout(*body);
}

CollisionMatrix BulletPhysics::GetCollisionMatrix() const {
    return _simulation->matrix;
}

// [SECTION] Queries

namespace {

// The nearest hit on a collider of the mask (and a trigger only when asked).
class RayCallback final : public btCollisionWorld::ClosestRayResultCallback {
public:
    RayCallback(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
        : ClosestRayResultCallback(from, to)
        , _mask(mask)
        , _triggers(triggers) {
        m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == kTriggerObject) {
            const auto* collider = static_cast<const ColliderData*>(object->getUserPointer());
            return _triggers && (_mask >> collider->desc.layer & 1u);
        }
        const BodyData* body = BodyOfObject(object);
        return body && (body->layers & _mask) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) override {
        const ColliderData* collider = ColliderOf(result);
        if (!collider || !(_mask >> collider->desc.layer & 1u)) return m_closestHitFraction;
        hit = collider;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorld);
    }

    const ColliderData* hit = nullptr;

private:
    const ColliderData* ColliderOf(const btCollisionWorld::LocalRayResult& result) const {
        const btCollisionObject* object = result.m_collisionObject;
        if (object->getUserIndex() == kTriggerObject)
            return static_cast<const ColliderData*>(object->getUserPointer());
        const BodyData* body = BodyOfObject(object);
        if (!body) return nullptr;
        if (!body->compound) {
            for (const ColliderData* collider : body->colliders)
                if (collider->Solid()) return collider;
            return nullptr;
        }
        // A part of a compound: Bullet names it by its index, unless it is a triangle mesh, which
        // names the triangle instead.
        const btCollisionWorld::LocalShapeInfo* info = result.m_localShapeInfo;
        if (info && info->m_shapePart != -1) return MeshHit(*object, *body, result);
        const int part = info ? info->m_triangleIndex : -1;
        for (const ColliderData* collider : body->colliders)
            if (collider->child == part) return collider;
        return nullptr;
    }

    // Which of the body's triangle meshes the ray met at the result's fraction: each is cast on
    // its own, as Bullet cast it inside the compound, so the one hit gives the same fraction.
    const ColliderData* MeshHit(const btCollisionObject& object, const BodyData& body,
                                const btCollisionWorld::LocalRayResult& result) const {
        const btTransform from(btMatrix3x3::getIdentity(), m_rayFromWorld);
        const btTransform to(btMatrix3x3::getIdentity(), m_rayToWorld);
        const ColliderData* nearest = nullptr;
        btScalar gap = BT_LARGE_FLOAT;
        for (const ColliderData* collider : body.colliders) {
            if (collider->child < 0 || collider->desc.shape != ColliderShape::TriangleMesh) continue;
            const btTransform placed =
                object.getWorldTransform() * body.compound->getChildTransform(collider->child);
            const btCollisionObjectWrapper part(nullptr, collider->shape.get(), &object, placed, -1,
                                                collider->child);
            btCollisionWorld::ClosestRayResultCallback alone(m_rayFromWorld, m_rayToWorld);
            alone.m_flags = m_flags;
            btCollisionWorld::rayTestSingleInternal(from, to, &part, alone);
            if (!alone.hasHit()) continue;
            const btScalar off = std::abs(alone.m_closestHitFraction - result.m_hitFraction);
            if (off < gap) {
                gap = off;
                nearest = collider;
            }
        }
        return nearest;
    }

    uint32_t _mask;
    bool _triggers;
};

// Every collider of the mask (no trigger) the query's box touches or overlaps.
class OverlapCallback final : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(const btCollisionObject& query, uint32_t mask)
        : _query(query)
        , _mask(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const BodyData* body = object->getUserIndex() == kBodyObject ? BodyOfObject(object) : nullptr;
        return body && (body->layers & _mask) != 0;
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int,
                             const btCollisionObjectWrapper* wrap1, int, int) override {
        const btCollisionObjectWrapper* other = wrap0->getCollisionObject() == &_query ? wrap1 : wrap0;
        const ColliderData* collider = ColliderOfWrapper(other);
        if (collider && collider->Solid() && (_mask >> collider->desc.layer & 1u) &&
            point.getDistance() <= 0.0f)
            found.push_back(collider);
        return 0;
    }

    std::vector<const ColliderData*> found;

private:
    const btCollisionObject& _query;
    uint32_t _mask;
};

} // namespace

std::optional<RayHit> BulletPhysics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                             uint32_t layerMask, bool queryTriggers) const {
    CheckFinite(origin, "the origin", "Raycast");
    CheckFinite(direction, "the direction", "Raycast");
    btVector3 way = ToBullet(direction);
    if (!(way.length2() > 0.0f)) throw ArgumentError("Raycast: the direction has no length.");
    if (!(maxDistance >= 0.0f)) throw ArgumentError("Raycast: the distance must be 0 or more.");
    way.normalize();
    Simulation& s = *_simulation;
    s.Prepare();
    const btVector3 from = ToBullet(origin);
    float reach = maxDistance;
    if (!std::isfinite(reach)) {
        // Unlimited: as far as the farthest corner of everything in the world.
        btVector3 low, high;
        s.broadphase.getBroadphaseAabb(low, high);
        reach = 1.0f;
        for (int corner = 0; corner < 8; ++corner) {
            const btVector3 at(corner & 1 ? high.x() : low.x(), corner & 2 ? high.y() : low.y(),
                               corner & 4 ? high.z() : low.z());
            reach = std::max(reach, (at - from).length() + 1.0f);
        }
    }
    const btVector3 to = from + way * reach;
    RayCallback callback(from, to, layerMask, queryTriggers);
    s.world.rayTest(from, to, callback);
    if (!callback.hasHit() || !callback.hit) return std::nullopt;
    return RayHit{FromBullet(callback.m_hitPointWorld), FromBullet(callback.m_hitNormalWorld.normalized()),
                  callback.m_closestHitFraction * reach, callback.hit->handle, callback.hit->body->handle};
}

void BulletPhysics::OverlapBox(const Pose& box, const Vec3& halfExtents, uint32_t layerMask,
                               std::vector<ColliderHandle>& out) const {
    if (!(halfExtents.x >= 0.0f && halfExtents.y >= 0.0f && halfExtents.z >= 0.0f) || !IsFinite(halfExtents))
        throw ArgumentError("OverlapBox: the half extents must each be 0 or more and finite.");
    Simulation& s = *_simulation;
    s.Prepare();
    btBoxShape shape(ToBullet(halfExtents));
    shape.setMargin(0.0f);
    btCollisionObject query;
    query.setCollisionShape(&shape);
    query.setWorldTransform(ToBullet(box, "OverlapBox"));
    OverlapCallback callback(query, layerMask);
    s.world.contactTest(&query, callback);
    std::sort(callback.found.begin(), callback.found.end(),
              [](const ColliderData* a, const ColliderData* b) { return a->serial < b->serial; });
    callback.found.erase(std::unique(callback.found.begin(), callback.found.end()), callback.found.end());
    out.clear();
    for (const ColliderData* collider : callback.found)
        out.push_back(collider->handle);
}

// [SECTION] Events and counts

std::span<const PhysicsEvent> BulletPhysics::StepEvents() const {
    return _simulation->events;
}

std::span<const PhysicsContact> BulletPhysics::StepContactPoints() const {
    return _simulation->points;
}

std::size_t BulletPhysics::BodyCount() const {
    return _simulation->bodies.Size();
}

std::size_t BulletPhysics::HandleCount() const {
    const Simulation& s = *_simulation;
    return s.bodies.Size() + s.colliders.Size() + s.joints.Size() + s.meshes.Size();
}

} // namespace rl
