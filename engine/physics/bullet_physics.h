#pragma once
// The physics world (platform/physics.h) on Bullet, as an engine system: it steps once per fixed
// step of the world, by exactly the world's fixedDeltaTime and in one Bullet substep, so that the
// same bodies and calls give the same poses on the same build. Bullet stays behind this header:
// nothing of it reaches the modules that include it.
//
// Around each step it keeps the scene's physics components (engine/physics/physics_scene.h) and
// this world in step: their objects' moves go in before the step (OnFixedStep), the simulated
// poses come out after it (OnFixedStepResults), then the step's events reach the components
// (OnFixedStepEvents).

#include "engine/scene/engine_system.h"
#include "platform/physics.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace rl {

class PhysicsScene;

class BulletPhysics final : public IEngineSystem, public IPhysics {
public:
    BulletPhysics();
    ~BulletPhysics() override;
    BulletPhysics(const BulletPhysics&) = delete;
    BulletPhysics& operator=(const BulletPhysics&) = delete;

    // [SECTION] The engine system
    std::string Name() const override { return "Physics"; }
    void OnFixedStep(World& world) override;
    void OnFixedStepResults(World& world) override;
    void OnFixedStepEvents(World& world) override;
    void OnDestroyRequested(World& world, Object& object) override;

    // The components' side of this world.
    PhysicsScene& Scene() { return *_scene; }

    // One step of `seconds`, as OnFixedStep takes (without the components).
    void Step(float seconds);

    // [SECTION] IPhysics
    BodyHandle CreateBody(const BodyDesc& desc) override;
    void DestroyBody(BodyHandle body) override;
    void SetPose(BodyHandle body, const Pose& pose) override;
    Pose GetPose(BodyHandle body) const override;
    Vec3 GetLinearVelocity(BodyHandle body) const override;
    Vec3 GetAngularVelocity(BodyHandle body) const override;
    void SetLinearVelocity(BodyHandle body, const Vec3& velocity) override;
    void SetAngularVelocity(BodyHandle body, const Vec3& velocity) override;
    void SetMotion(BodyHandle body, BodyMotion motion) override;
    BodyMotion GetMotion(BodyHandle body) const override;
    void SetBodyEnabled(BodyHandle body, bool enabled) override;
    void SetMass(BodyHandle body, float mass) override;
    float GetMass(BodyHandle body) const override;
    void SetCenterOfMass(BodyHandle body, std::optional<Vec3> local) override;
    Vec3 GetCenterOfMass(BodyHandle body) const override;
    Vec3 GetInertia(BodyHandle body) const override;
    void SetDynamics(BodyHandle body, const BodyDynamics& dynamics) override;
    void AddForce(BodyHandle body, const Vec3& force, ForceMode mode) override;
    void AddForceAtPosition(BodyHandle body, const Vec3& force, const Vec3& position,
                            ForceMode mode) override;
    void AddTorque(BodyHandle body, const Vec3& torque, ForceMode mode) override;
    void Sleep(BodyHandle body) override;
    void WakeUp(BodyHandle body) override;
    bool IsSleeping(BodyHandle body) const override;
    Pose GetInterpolatedPose(BodyHandle body, double t) const override;

    ColliderHandle AddCollider(BodyHandle body, const ColliderDesc& desc) override;
    void RemoveCollider(ColliderHandle collider) override;
    void UpdateCollider(ColliderHandle collider, const ColliderDesc& desc) override;
    void SetColliderEnabled(ColliderHandle collider, bool enabled) override;
    BodyHandle ColliderBody(ColliderHandle collider) const override;
    CollisionMeshHandle CreateCollisionMesh(std::span<const Vec3> positions,
                                            std::span<const uint32_t> triangles) override;
    void DestroyCollisionMesh(CollisionMeshHandle mesh) override;

    JointHandle CreateJoint(const JointDesc& desc) override;
    void DestroyJoint(JointHandle joint) override;
    void SetJointEnabled(JointHandle joint, bool enabled) override;
    void SetHingeLimits(JointHandle joint, const HingeLimits& limits) override;
    void SetHingeSpring(JointHandle joint, const HingeSpring& spring) override;
    void SetHingeMotor(JointHandle joint, const HingeMotor& motor) override;
    float GetHingeAngle(JointHandle joint) const override;
    float GetHingeVelocity(JointHandle joint) const override;
    float GetHingeStiffness(JointHandle joint, float step) const override;

    void SetCollisionMatrix(const CollisionMatrix& matrix) override;
    CollisionMatrix GetCollisionMatrix() const override;

    std::optional<RayHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                  uint32_t layerMask, bool queryTriggers) const override;
    void OverlapBox(const Pose& box, const Vec3& halfExtents, uint32_t layerMask,
                    std::vector<ColliderHandle>& out) const override;

    std::span<const PhysicsEvent> StepEvents() const override;
    std::span<const PhysicsContact> StepContactPoints() const override;

    // [SECTION] Counts, for tests
    // Made and not destroyed.
    std::size_t BodyCount() const;
    // Bodies, colliders, joints and collision meshes made and not destroyed: what components hold.
    std::size_t HandleCount() const;
    // Steps simulated since the system was made.
    uint64_t StepCount() const { return _steps; }

private:
    struct Simulation;
    std::unique_ptr<Simulation> _simulation;
    std::unique_ptr<PhysicsScene> _scene;
    uint64_t _steps = 0;
};

} // namespace rl
