/*
 * Turns one mesh of a model into a collision mesh in the physics and offers it as this collider's
 * shape. The mesh is made before the base class wakes, so that DescribeShape has a handle to give,
 * and goes after the base class's OnDestroy. SetMesh makes it anew and then reports the change of
 * shape. DescribeShape answers false while there is no collision mesh, which keeps the collider
 * out of the physics.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/core/log.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/pose_conversion.h"
#include "engine/scene/world.h"

#include <vector>

namespace rl {

void MeshCollider::Awake() {
    MakeCollisionMesh();
    Collider::Awake();
}

void MeshCollider::OnDestroy() {
    Collider::OnDestroy();
    if (PhysicsScene* scene = PhysicsScene::Of(GetWorld()))
        scene->Physics().DestroyCollisionMesh(_collisionMesh);
    _collisionMesh = {};
}

void MeshCollider::SetMesh(Model* model, int meshIndex) {
    _mesh = model ? RefTo(*model) : Ref<Model>();
    _meshIndex = meshIndex;
    MakeCollisionMesh();
    ShapeChanged();
}

// The collision mesh stays as it is: hull and triangles are both described from the same handle,
// so only the shape kind changes.
void MeshCollider::SetConvex(bool convex) {
    _convex = convex;
    ShapeChanged();
}

void MeshCollider::MakeCollisionMesh() {
    PhysicsScene* scene = PhysicsScene::Of(GetWorld());
    if (!scene) return;
    IPhysics& physics = scene->Physics();
    // The colliders made of the old mesh keep it as long as they need it.
    physics.DestroyCollisionMesh(_collisionMesh);
    _collisionMesh = {};
    // With a bad model or index the handle stays null. The check also guards the next line, which
    // dereferences _mesh and indexes its meshes unchecked.
    if (!ShapeProblem().message.empty()) return;
    const ModelMesh& mesh = _mesh->Data().meshes[static_cast<std::size_t>(_meshIndex)];
    std::vector<Vec3> positions;
    positions.reserve(mesh.vertices.size());
    for (const ModelVertex& vertex : mesh.vertices)
        positions.push_back(ToVec3(vertex.position));
    _collisionMesh = physics.CreateCollisionMesh(positions, mesh.indices);
}

ContentProblem MeshCollider::ShapeProblem() const {
    const Model* model = _mesh.Get();
    if (!model) return {"/_mesh", "expected a model, found none"};
    const std::size_t meshes = model->Data().meshes.size();
    if (meshes == 0) return {"/_mesh", model->Name() + " has no meshes"};
    // The sign is tested before the cast, since -1 as a size_t would be a huge number.
    if (_meshIndex < 0 || static_cast<std::size_t>(_meshIndex) >= meshes)
        return {"/_meshIndex", "expected a mesh of " + model->Name() + ", 0 to " +
                                   std::to_string(meshes - 1) + ", found " + std::to_string(_meshIndex)};
    if (model->Data().meshes[static_cast<std::size_t>(_meshIndex)].vertices.empty())
        return {"/_meshIndex",
                "mesh " + std::to_string(_meshIndex) + " of " + model->Name() + " has no vertices"};
    return {};
}

bool MeshCollider::DescribeShape(ColliderDesc& desc) const {
    if (_collisionMesh.IsNull()) return false;
    desc.shape = _convex ? ColliderShape::ConvexMesh : ColliderShape::TriangleMesh;
    desc.mesh = _collisionMesh;
    desc.localPose.position = {};
    return true;
}

} // namespace rl
