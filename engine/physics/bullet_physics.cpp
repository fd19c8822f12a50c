#include "engine/physics/bullet_physics.h"

#include "engine/core/errors.h"
#include "engine/core/slot_map.h"
#include "engine/scene/world.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <string>

namespace rl {
namespace {

constexpr float kGravity = 9.81f; // metres per second squared, down the engine's -Y

struct Body {
    BodyMotion motion;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> rigidBody;
};

btVector3 ToBullet(const Vec3& v) {
    return {v.x, v.y, v.z};
}

Vec3 FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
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
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBullet(pose.position));
}

std::unique_ptr<btCollisionShape> MakeShape(const BodyDesc& desc) {
    switch (desc.shape) {
    case BodyShape::Box:
        if (!(desc.halfExtents.x > 0.0f && desc.halfExtents.y > 0.0f && desc.halfExtents.z > 0.0f) ||
            !IsFinite(desc.halfExtents))
            throw ArgumentError("CreateBody: a box's halfExtents must each be above 0 and finite.");
        return std::make_unique<btBoxShape>(ToBullet(desc.halfExtents));
    case BodyShape::Sphere:
        if (!(desc.radius > 0.0f) || !std::isfinite(desc.radius))
            throw ArgumentError("CreateBody: a sphere's radius must be above 0 and finite.");
        return std::make_unique<btSphereShape>(desc.radius);
    }
    throw ArgumentError("CreateBody: shape " + std::to_string(static_cast<int>(desc.shape)) +
                        " is not a BodyShape.");
}

} // namespace

// Bullet's world and what it is made of, in the order they must be made (and the reverse of the
// order they must go).
struct BulletPhysics::Simulation {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    SlotMap<BodyHandle, Body> bodies;

    Simulation() { world.setGravity(btVector3(0.0f, -kGravity, 0.0f)); }

    // Bullet's world does not own its bodies, and they must leave it before it goes.
    ~Simulation() {
        bodies.EraseIf([this](Body& body) {
            world.removeRigidBody(body.rigidBody.get());
            return true;
        });
    }

    Body& Get(BodyHandle handle, const char* call) {
        if (Body* body = bodies.Find(handle)) return *body;
        throw ArgumentError(std::string(call) + ": body " + std::to_string(handle.index) + " (generation " +
                            std::to_string(handle.generation) + ") is not alive: destroyed, or never made.");
    }

    btRigidBody& GetDynamic(BodyHandle handle, const char* call) {
        Body& body = Get(handle, call);
        if (body.motion != BodyMotion::Dynamic)
            throw InvalidOperationError(std::string(call) +
                                        ": only a dynamic body has a velocity to set; this one is " +
                                        (body.motion == BodyMotion::Static ? "static." : "kinematic."));
        return *body.rigidBody;
    }
};

BulletPhysics::BulletPhysics()
    : _simulation(std::make_unique<Simulation>()) {}

BulletPhysics::~BulletPhysics() = default;

void BulletPhysics::OnFixedStep(World& world) {
    // One substep of exactly the fixed step (no maximum of substeps: Bullet takes the step as it is
    // given), so that Bullet keeps no time of its own between the world's steps.
    const auto step = static_cast<btScalar>(world.Time().fixedDeltaTime);
    _simulation->world.stepSimulation(step, 0, step);
    ++_steps;
}

BodyHandle BulletPhysics::CreateBody(const BodyDesc& desc) {
    if (desc.motion != BodyMotion::Static && desc.motion != BodyMotion::Kinematic &&
        desc.motion != BodyMotion::Dynamic)
        throw ArgumentError("CreateBody: motion " + std::to_string(static_cast<int>(desc.motion)) +
                            " is not a BodyMotion.");
    const bool dynamic = desc.motion == BodyMotion::Dynamic;
    if (dynamic && !(desc.mass > 0.0f && std::isfinite(desc.mass)))
        throw ArgumentError("CreateBody: a dynamic body's mass must be above 0 and finite.");
    const btTransform transform = ToBullet(desc.pose, "CreateBody");
    std::unique_ptr<btCollisionShape> shape = MakeShape(desc);

    const btScalar mass = dynamic ? desc.mass : 0.0f;
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (dynamic) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform = transform;
    auto rigidBody = std::make_unique<btRigidBody>(info);
    if (desc.motion == BodyMotion::Kinematic) {
        rigidBody->setCollisionFlags(rigidBody->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body asleep would not carry its moves into the simulation.
        rigidBody->setActivationState(DISABLE_DEACTIVATION);
    }
    _simulation->world.addRigidBody(rigidBody.get());
    return _simulation->bodies.Insert(Body{desc.motion, std::move(shape), std::move(rigidBody)});
}

void BulletPhysics::DestroyBody(BodyHandle body) {
    if (Body* found = _simulation->bodies.Find(body)) {
        _simulation->world.removeRigidBody(found->rigidBody.get());
        _simulation->bodies.Erase(body);
    }
}

void BulletPhysics::SetPose(BodyHandle body, const Pose& pose) {
    Body& found = _simulation->Get(body, "SetPose");
    const btTransform transform = ToBullet(pose, "SetPose");
    btRigidBody& rigidBody = *found.rigidBody;
    rigidBody.setWorldTransform(transform);
    // Bullet works out a kinematic body's velocity from where it was at the last step to where it
    // is now, which is what lets it push; any other body starts the step from the new pose.
    if (found.motion != BodyMotion::Kinematic) rigidBody.setInterpolationWorldTransform(transform);
    if (found.motion == BodyMotion::Dynamic) rigidBody.activate(true);
    // So that a query before the next step finds the body where it now is.
    _simulation->world.updateSingleAabb(&rigidBody);
}

Pose BulletPhysics::GetPose(BodyHandle body) const {
    const btTransform& transform = _simulation->Get(body, "GetPose").rigidBody->getWorldTransform();
    const btQuaternion rotation = transform.getRotation();
    return {FromBullet(transform.getOrigin()), {rotation.x(), rotation.y(), rotation.z(), rotation.w()}};
}

Vec3 BulletPhysics::GetLinearVelocity(BodyHandle body) const {
    return FromBullet(_simulation->Get(body, "GetLinearVelocity").rigidBody->getLinearVelocity());
}

Vec3 BulletPhysics::GetAngularVelocity(BodyHandle body) const {
    return FromBullet(_simulation->Get(body, "GetAngularVelocity").rigidBody->getAngularVelocity());
}

void BulletPhysics::SetLinearVelocity(BodyHandle body, const Vec3& velocity) {
    btRigidBody& rigidBody = _simulation->GetDynamic(body, "SetLinearVelocity");
    if (!IsFinite(velocity)) throw ArgumentError("SetLinearVelocity: the velocity is not finite.");
    rigidBody.setLinearVelocity(ToBullet(velocity));
    rigidBody.activate(true);
}

void BulletPhysics::SetAngularVelocity(BodyHandle body, const Vec3& velocity) {
    btRigidBody& rigidBody = _simulation->GetDynamic(body, "SetAngularVelocity");
    if (!IsFinite(velocity)) throw ArgumentError("SetAngularVelocity: the velocity is not finite.");
    rigidBody.setAngularVelocity(ToBullet(velocity));
    rigidBody.activate(true);
}

std::size_t BulletPhysics::BodyCount() const {
    return _simulation->bodies.Size();
}

} // namespace rl
