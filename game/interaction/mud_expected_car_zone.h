#pragma once
// Mud made for one vehicle type: grippy under the expected type, slippery under any other, which it
// also presses into the surface so that the slip is felt rather than bounced off. The grip is each
// mud collider's own material, which keeps what was last set when the vehicle leaves. The zone's
// up axis is the surface normal.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/physics/physics_material.h"
#include "game/vehicles/expected_car_zone.h"

#include <vector>

namespace rl {

class Collider;

class MudExpectedCarZone final : public ExpectedCarZone {
public:
    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<MudExpectedCarZone>& t);

protected:
    void OnExpected() override;
    void OnUnexpected() override;

private:
    // Friction, its combine mode and bounciness from `material` into every mud collider's own copy.
    void ApplyMaterial(const PhysicsMaterial& material);

    std::vector<Ref<Collider>> _colliders;
    float _accelerationTowardsSurface = 1.0f;
    Ref<PhysicsMaterial> _normalMaterial;
    Ref<PhysicsMaterial> _slipMaterial;
};

} // namespace rl
