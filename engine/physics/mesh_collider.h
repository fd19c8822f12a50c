#pragma once
// A collider made from a mesh of a glTF model (engine/assets/import): a convex hull of its
// vertices, or its triangles as they are. A triangle mesh suits static scenery (a ramp, a
// track piece); on a dynamic body the physics takes its convex hull instead, since a moving
// triangle soup has no inside to push out of. Triangles collide from the side they face.
//
//     {"type": "MeshCollider", "fields": {"_mesh": {"asset": "models/ramp.glb"}, "_meshIndex": 0,
//      "_convex": false}}
//
// A mesh index with no such mesh in the model, or a model that is not there, leaves the collider
// out of the physics with an error in the log naming the object and the field.

#include "engine/assets/import/imported_assets.h"
#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/physics/collider.h"

namespace rl {

class MeshCollider final : public Collider {
public:
    Model* Mesh() const { return _mesh.Get(); }
    int MeshIndex() const { return _meshIndex; }
    void SetMesh(Model* model, int meshIndex = 0);
    bool Convex() const { return _convex; }
    void SetConvex(bool convex);

    static void Reflect(TypeBuilder<MeshCollider>& t) {
        t.Base<Collider>()
            .Field("_mesh", &MeshCollider::_mesh)
            .Field("_meshIndex", &MeshCollider::_meshIndex)
            .Field("_convex", &MeshCollider::_convex);
    }

protected:
    bool DescribeShape(ColliderDesc& desc) const override;
    ContentProblem ShapeProblem() const override;
    void Awake() override;
    void OnDestroy() override;

private:
    Ref<Model> _mesh;
    int _meshIndex = 0;
    bool _convex = false;
    // The collision mesh made of the model's mesh as the collider wakes or its mesh is set.
    void MakeCollisionMesh();

    CollisionMeshHandle _collisionMesh;
};

} // namespace rl
