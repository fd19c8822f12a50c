/*
 * Gives two kinds of zone their reactions to the expected vehicle type and to the others: the
 * slope only accelerates the vehicle, while the mud also rewrites the surface values of its
 * colliders. Each registers its fields together with a load check that reports bad values under
 * the field's path. Both mud materials must be set before a reaction runs, as they are
 * dereferenced directly.
 */
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "game/interaction/inclined_expected_car_zone.h"
#include "game/interaction/mud_expected_car_zone.h"

#include <cmath>
#include <string>

namespace rl {
namespace {

// Rejects only NaN and infinity. Zero and negative values pass, and a negative one reverses the
// push.
void CheckAcceleration(float value, const char* field, std::vector<ContentProblem>& problems) {
    if (!std::isfinite(value))
        problems.push_back(
            {std::string("/") + field,
             "expected a finite acceleration in metres per second squared, found " + std::to_string(value)});
}

} // namespace

void MudExpectedCarZone::Reflect(TypeBuilder<MudExpectedCarZone>& t) {
    t.Base<ExpectedCarZone>()
        .Field("_colliders", &MudExpectedCarZone::_colliders)
        .Field("_accelerationTowardsSurface", &MudExpectedCarZone::_accelerationTowardsSurface)
        .Field("_normalMaterial", &MudExpectedCarZone::_normalMaterial)
        .Field("_slipMaterial", &MudExpectedCarZone::_slipMaterial)
        .CheckLoaded(&MudExpectedCarZone::CheckLoaded);
}

void InclinedExpectedCarZone::Reflect(TypeBuilder<InclinedExpectedCarZone>& t) {
    t.Base<ExpectedCarZone>()
        .Field("_towardsSurfaceAcceleration", &InclinedExpectedCarZone::_towardsSurfaceAcceleration)
        .Field("_againstTangentAcceleration", &InclinedExpectedCarZone::_againstTangentAcceleration)
        .CheckLoaded(&InclinedExpectedCarZone::CheckLoaded);
}

void InclinedExpectedCarZone::CheckLoaded(std::vector<ContentProblem>& problems) {
    CheckAcceleration(_towardsSurfaceAcceleration, "_towardsSurfaceAcceleration", problems);
    CheckAcceleration(_againstTangentAcceleration, "_againstTangentAcceleration", problems);
}

// Minus up points into the surface: with up (0, 1, 0) and a setting of 2, the vector is (0, -2,
// 0).
void InclinedExpectedCarZone::OnExpected() {
    AccelerateCar(-GetGameObject().Up() * _towardsSurfaceAcceleration);
}

// This push runs along the slope and not into it, so it adds no pressure that would help the
// wheels grip.
void InclinedExpectedCarZone::OnUnexpected() {
    AccelerateCar(-GetGameObject().Forward() * _againstTangentAcceleration);
}

void MudExpectedCarZone::CheckLoaded(std::vector<ContentProblem>& problems) {
    CheckAcceleration(_accelerationTowardsSurface, "_accelerationTowardsSurface", problems);
    // Empty slots are reported by index, so the third one gives "/_colliders/2". An empty list is
    // accepted and leaves no surface to change.
    for (std::size_t i = 0; i < _colliders.size(); ++i)
        if (!_colliders[i])
            problems.push_back(
                {"/_colliders/" + std::to_string(i), "expected a mud surface collider, found none"});
    if (!_normalMaterial)
        problems.push_back(
            {"/_normalMaterial", "expected the material the expected type drives on, found none"});
    if (!_slipMaterial)
        problems.push_back({"/_slipMaterial", "expected the material other types slip on, found none"});
}

// Needed even though the expected type gets no push: an earlier vehicle of another type may have
// left the slip values on the colliders.
void MudExpectedCarZone::OnExpected() {
    ApplyMaterial(*_normalMaterial);
}

void MudExpectedCarZone::OnUnexpected() {
    AccelerateCar(-GetGameObject().Up() * _accelerationTowardsSurface);
    ApplyMaterial(*_slipMaterial);
}

void MudExpectedCarZone::ApplyMaterial(const PhysicsMaterial& material) {
    for (const Ref<Collider>& collider : _colliders) {
        if (!collider) continue;
        // Values are copied into the collider's own material, so the two configured materials stay
        // unchanged and can be applied again on later visits.
        PhysicsMaterial& own = collider->Material();
        own.SetDynamicFriction(material.DynamicFriction());
        own.SetStaticFriction(material.StaticFriction());
        own.SetFrictionCombine(material.FrictionCombine());
        own.SetBounciness(material.Bounciness());
    }
}

} // namespace rl
