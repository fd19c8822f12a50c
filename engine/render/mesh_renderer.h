#pragma once
// MeshRenderer: draws its object with a mesh and materials, at the object's placement.
//
//     {"type": "MeshRenderer", "fields": {"_primitive": {"Kind": "Box", "Size": [2, 1, 2]},
//                                        "_materials": [{"asset": "materials/crate.json"}]}}
//     {"type": "MeshRenderer", "fields": {"_model": {"asset": "models/cone.glb"}}}
//
// The mesh is the model's (each of its meshes, in file order, is one part) when there is a model,
// else the primitive (one part). Part i is drawn with material i; a part past the materials given
// has the model file's own material for it (a primitive's: plain white, lit).
//
// Materials are shared assets until this renderer changes one: MaterialAt(i) gives the renderer
// its own copy of part i's material (made once, from the shared one) and every change to it shows
// on this renderer only. SetMaterials swaps the whole array and drops the copies.
//
// Its layer says which pass draws it: World, the 3D pass of the scene; Ui, only a UI model view
// (engine/ui/model_view.h) whose object it is under, into that view's picture, so that a vehicle
// shown in a store cell is never also drawn where it stands in the world.
//
// The renderer draws only while it is enabled on an active object (OnEnable to OnDisable). What
// the GPU holds for a mesh or a texture belongs to the render system, shared by every renderer
// that draws the same primitive shape or asset, and made when it is first drawn.

#include "engine/assets/import/imported_assets.h"
#include "engine/core/type_builder.h"
#include "engine/render/material.h"
#include "engine/render/primitive_mesh.h"
#include "engine/scene/component.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace rl {

// A primitive as designer data gives it: {"Kind": "Capsule", "Size": [1, 2, 1]}. A size the
// kind cannot have (PrimitiveSizeProblem) is an error naming the file and the field.
enum class RenderLayer : uint8_t { World, Ui };

struct PrimitiveMesh {
    PrimitiveKind Kind = PrimitiveKind::Box;
    glm::vec3 Size{1.0f};

    friend bool operator==(const PrimitiveMesh&, const PrimitiveMesh&) = default;
};

class MeshRenderer final : public Component {
public:
    const PrimitiveMesh& Primitive() const { return _primitive; }
    // ArgumentError for a size the kind cannot have.
    void SetPrimitive(PrimitiveMesh primitive);
    Model* GetModel() const { return _model.Get(); }
    // Drops this renderer's own materials, which were the old model's.
    void SetModel(Ref<Model> model);

    // Parts of the mesh: the model's meshes, or 1.
    std::size_t PartCount() const;
    // What SetMaterials gave or designer data said, each maybe null.
    const std::vector<Ref<Material>>& SharedMaterials() const { return _materials; }
    void SetMaterials(std::vector<Ref<Material>> materials);
    // This renderer's own material of part `index` (below PartCount, else ArgumentOutOfRangeError).
    MaterialValues& MaterialAt(std::size_t index);
    // The colour of part `index`'s material, on this renderer only.
    void SetColor(std::size_t index, Color color) { MaterialAt(index).color = color; }
    // What part `index` is drawn with: this renderer's copy, the shared material, the model's own,
    // or the default.
    const MaterialValues& EffectiveMaterial(std::size_t index) const;

    bool CastsShadows() const { return _castShadows; }
    void SetCastsShadows(bool casts) { _castShadows = casts; }
    RenderLayer Layer() const { return _layer; }
    void SetLayer(RenderLayer layer) { _layer = layer; }

    static void Reflect(TypeBuilder<MeshRenderer>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderScene;

    PrimitiveMesh _primitive;
    Ref<Model> _model;
    std::vector<Ref<Material>> _materials;
    bool _castShadows = true;
    RenderLayer _layer = RenderLayer::World;
    // Made by MaterialAt, one per part at most.
    std::vector<std::optional<MaterialValues>> _ownMaterials;
    // A model's own materials, converted when first asked for.
    mutable std::vector<std::optional<MaterialValues>> _modelMaterials;
    // Where the render scene keeps this renderer while it draws; -1 while it does not.
    int _sceneIndex = -1;
};

// Designer data's reader of PrimitiveMesh; start-up only (RegisterRenderTypes).
void RegisterPrimitiveMeshReader();

} // namespace rl
