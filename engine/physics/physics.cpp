/*
 * Carries game code's physics questions to the PhysicsScene of a world, converting between glm and
 * platform types and turning handles back into components. Queries take the world as an argument
 * and sync placements before they ask; the layer functions work on the current world. A world
 * without a physics system makes each of them throw an InvalidOperationError that names the call.
 */
#include "engine/physics/physics.h"

#include "engine/core/errors.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/pose_conversion.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

#include <string>

namespace rl {
namespace {

PhysicsScene& SceneOf(World& world, const char* call) {
    if (PhysicsScene* scene = PhysicsScene::Of(world)) return *scene;
    throw InvalidOperationError(std::string(call) + ": this world has no physics system.");
}

void CheckLayer(int layer, const char* name) {
    if (layer < 0 || layer >= kLayerCount)
        throw ArgumentOutOfRangeError(name, "A layer is from 0 to " + std::to_string(kLayerCount - 1) +
                                                ", not " + std::to_string(layer) + ".");
}

} // namespace

// Names are looked up in the current world, so one must be there with a physics system. An empty
// list gives an empty mask, and a name given twice sets its bit once.
LayerMask LayerMask::FromNames(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    for (std::string_view name : names) {
        const int layer = Physics::NameToLayer(name);
        if (layer < 0)
            throw ArgumentError("LayerMask::FromNames: no layer is named \"" + std::string(name) +
                                "\" in the project settings.");
        mask = mask | Of(layer);
    }
    return mask;
}

namespace Physics {

std::optional<RaycastHit> Raycast(World& world, glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                  LayerMask layerMask, bool queryTriggers) {
    PhysicsScene& scene = SceneOf(world, "Physics::Raycast");
    scene.SyncTransforms();
    const std::optional<RayHit> hit = scene.Physics().Raycast(ToVec3(origin), ToVec3(direction), maxDistance,
                                                              layerMask.bits, queryTriggers);
    if (!hit) return std::nullopt;
    // ColliderOf gives null for a handle whose collider is removed or disabled, so the hit may
    // carry a point and no collider; the rigidbody is then null too.
    Collider* collider = scene.ColliderOf(hit->collider);
    return RaycastHit{ToGlm(hit->point), ToGlm(hit->normal), hit->distance, collider,
                      collider ? collider->AttachedRigidbody() : nullptr};
}

std::vector<Collider*> OverlapBox(World& world, glm::vec3 centre, glm::vec3 halfExtents, glm::quat rotation,
                                  LayerMask layerMask) {
    PhysicsScene& scene = SceneOf(world, "Physics::OverlapBox");
    scene.SyncTransforms();
    std::vector<ColliderHandle> handles;
    scene.Physics().OverlapBox({ToVec3(centre), ToQuat(rotation)}, ToVec3(halfExtents), layerMask.bits,
                               handles);
    std::vector<Collider*> colliders;
    // Handles that no longer lead to an active collider are dropped, so the result holds no nulls.
    for (ColliderHandle handle : handles)
        if (Collider* collider = scene.ColliderOf(handle)) colliders.push_back(collider);
    return colliders;
}

void SyncTransforms(World& world) {
    SceneOf(world, "Physics::SyncTransforms").SyncTransforms();
}

int NameToLayer(std::string_view name) {
    return SceneOf(World::Current(), "Physics::NameToLayer").NameToLayer(name);
}

std::string LayerToName(int layer) {
    return SceneOf(World::Current(), "Physics::LayerToName").LayerToName(layer);
}

void IgnoreLayerCollision(int a, int b, bool ignore) {
    CheckLayer(a, "a");
    CheckLayer(b, "b");
    CollisionMatrix matrix = GetCollisionMatrix();
    // The matrix is kept symmetric by writing both rows. Ignoring 3 and 5 clears bit 5 (32) in row
    // 3 and bit 3 (8) in row 5. When a equals b both references are the same row and the same bit
    // is written twice, which does no harm.
    const uint32_t bitA = 1u << a, bitB = 1u << b;
    auto& rowA = matrix[static_cast<std::size_t>(a)];
    auto& rowB = matrix[static_cast<std::size_t>(b)];
    rowA = ignore ? rowA & ~bitB : rowA | bitB;
    rowB = ignore ? rowB & ~bitA : rowB | bitA;
    SetCollisionMatrix(matrix);
}

bool GetIgnoreLayerCollision(int a, int b) {
    CheckLayer(a, "a");
    CheckLayer(b, "b");
    return !((GetCollisionMatrix()[static_cast<std::size_t>(a)] >> b) & 1u);
}

CollisionMatrix GetCollisionMatrix() {
    World& world = World::Current();
    PhysicsScene& scene = SceneOf(world, "Physics::GetCollisionMatrix");
    // The settings' matrix is loaded on first use, so without this an early caller would read the
    // one from before the settings.
    scene.LoadLayers(world);
    return scene.Physics().GetCollisionMatrix();
}

void SetCollisionMatrix(const CollisionMatrix& matrix) {
    World& world = World::Current();
    PhysicsScene& scene = SceneOf(world, "Physics::SetCollisionMatrix");
    // Loading comes first even though the matrix is replaced at once: a later first load would
    // otherwise overwrite this one with the settings'.
    scene.LoadLayers(world);
    scene.Physics().SetCollisionMatrix(matrix);
}

} // namespace Physics
} // namespace rl
