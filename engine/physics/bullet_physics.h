#pragma once
// The physics world (platform/physics.h) on Bullet, as an engine system: it steps once per fixed
// step of the world, by exactly the world's fixedDeltaTime and in one Bullet substep, so that the
// same bodies and calls give the same poses on the same build. Bullet stays behind this header:
// nothing of it reaches the modules that include it.

#include "engine/scene/engine_system.h"
#include "platform/physics.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace rl {

class BulletPhysics final : public IEngineSystem, public IPhysics {
public:
    BulletPhysics();
    ~BulletPhysics() override;
    BulletPhysics(const BulletPhysics&) = delete;
    BulletPhysics& operator=(const BulletPhysics&) = delete;

    std::string Name() const override { return "Physics"; }
    void OnFixedStep(World& world) override;

    BodyHandle CreateBody(const BodyDesc& desc) override;
    void DestroyBody(BodyHandle body) override;
    void SetPose(BodyHandle body, const Pose& pose) override;
    Pose GetPose(BodyHandle body) const override;
    Vec3 GetLinearVelocity(BodyHandle body) const override;
    Vec3 GetAngularVelocity(BodyHandle body) const override;
    void SetLinearVelocity(BodyHandle body, const Vec3& velocity) override;
    void SetAngularVelocity(BodyHandle body, const Vec3& velocity) override;

    // Made and not destroyed.
    std::size_t BodyCount() const;
    // Steps simulated since the system was made.
    uint64_t StepCount() const { return _steps; }

private:
    struct Simulation;
    std::unique_ptr<Simulation> _simulation;
    uint64_t _steps = 0;
};

} // namespace rl
