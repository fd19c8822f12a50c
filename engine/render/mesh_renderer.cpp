/*
 * Decides which material each part of a mesh is drawn with, and keeps the per-renderer copies
 * behind that choice. EffectiveMaterial picks the values; MaterialAt copies its answer on first
 * use, and from then on that copy wins. SetModel and SetMaterials clear whatever their change
 * makes stale. Enabling and disabling pass the renderer to SetInRenderScene, and primitive sizes
 * go through PrimitiveSizeProblem from code and from data alike.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/assets/value_reader.h"
#include "engine/core/errors.h"
#include "engine/render/render_system.h"

#include <fmt/format.h>

#include <string>

namespace rl {
namespace {

const MaterialValues kDefaultMaterial;

std::optional<StructProblem> CheckPrimitive(const PrimitiveMesh& primitive) {
    if (std::optional<std::string> problem = PrimitiveSizeProblem(primitive.Kind, primitive.Size))
        return StructProblem{"Size", fmt::format("expected a size a {} can have ({}), found [{}, {}, {}]",
                                                 PrimitiveKindName(primitive.Kind), *problem,
                                                 primitive.Size.x, primitive.Size.y, primitive.Size.z)};
    return std::nullopt;
}

} // namespace

void MeshRenderer::SetPrimitive(PrimitiveMesh primitive) {
    if (std::optional<std::string> problem = PrimitiveSizeProblem(primitive.Kind, primitive.Size))
        throw ArgumentError("SetPrimitive: " + std::string(PrimitiveKindName(primitive.Kind)) + ": " +
                            *problem + ".");
    _primitive = primitive;
}

void MeshRenderer::SetModel(Ref<Model> model) {
    _model = model;
    // These were converted from the old model by part index; kept, they would colour the new
    // model's parts.
    _modelMaterials.clear();
    _ownMaterials.clear();
}

// A model without meshes gives 0, and MaterialAt then refuses every index.
std::size_t MeshRenderer::PartCount() const {
    const Model* model = _model.Get();
    return model ? model->Data().meshes.size() : 1;
}

// The converted model materials stay, since they depend on the model alone and still serve parts
// the new array leaves out or null.
void MeshRenderer::SetMaterials(std::vector<Ref<Material>> materials) {
    _materials = std::move(materials);
    _ownMaterials.clear();
}

MaterialValues& MeshRenderer::MaterialAt(std::size_t index) {
    if (index >= PartCount())
        throw ArgumentOutOfRangeError("index", "MaterialAt: part " + std::to_string(index) +
                                                   " of a mesh of " + std::to_string(PartCount()) +
                                                   " parts.");
    // Growing the vector may move its elements, so a reference returned earlier can dangle after a
    // call for a higher part. SetModel and SetMaterials end such references as well.
    if (_ownMaterials.size() <= index) _ownMaterials.resize(index + 1);
    // The slot is still empty at this point, so EffectiveMaterial passes over it and returns the
    // shared, model or default values to copy.
    if (!_ownMaterials[index]) _ownMaterials[index] = EffectiveMaterial(index);
    return *_ownMaterials[index];
}

// A null entry in the shared array falls through to the model's material just as a missing one
// does. With materials [A, null] on a three-mesh model, part 0 gets A while parts 1 and 2 get the
// file's own.
const MaterialValues& MeshRenderer::EffectiveMaterial(std::size_t index) const {
    if (index < _ownMaterials.size() && _ownMaterials[index]) return *_ownMaterials[index];
    if (index < _materials.size())
        if (const Material* shared = _materials[index].Get()) return shared->Values();
    const Model* model = _model.Get();
    if (!model || index >= model->Data().meshes.size()) return kDefaultMaterial;
    const ModelData& data = model->Data();
    const int own = data.meshes[index].material;
    if (own < 0) return kDefaultMaterial;
    // Sized for the whole model at once: asking for part 2 of three meshes first makes three empty
    // slots, and later parts need no resize. The cache is mutable because this const method fills
    // it.
    if (_modelMaterials.size() <= index) _modelMaterials.resize(data.meshes.size());
    if (!_modelMaterials[index])
        _modelMaterials[index] = MaterialFromModel(data.materials[static_cast<std::size_t>(own)]);
    return *_modelMaterials[index];
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    t.Base<Component>()
        .Field("_primitive", &MeshRenderer::_primitive)
        .Field("_model", &MeshRenderer::_model)
        .Field("_materials", &MeshRenderer::_materials)
        .Field("_castShadows", &MeshRenderer::_castShadows)
        .Field("_layer", &MeshRenderer::_layer);
}

void MeshRenderer::OnEnable() {
    SetInRenderScene(*this, true);
}

void MeshRenderer::OnDisable() {
    SetInRenderScene(*this, false);
}

void RegisterPrimitiveMeshReader() {
    std::vector<Enumerator> kinds;
    // Relies on the kinds being numbered from 0 without gaps. Names come from PrimitiveKindName,
    // so data and error messages spell them the same.
    for (int kind = 0; kind < kPrimitiveKindCount; ++kind)
        kinds.push_back({std::string(PrimitiveKindName(static_cast<PrimitiveKind>(kind))), kind});
    DefineEnum<PrimitiveKind>("PrimitiveKind", std::move(kinds));
    DefineValueType<PrimitiveMesh>("PrimitiveMesh");
    AddCheckedValueStruct<PrimitiveMesh>(
        {StructMemberOf("Kind", &PrimitiveMesh::Kind), StructMemberOf("Size", &PrimitiveMesh::Size)},
        &CheckPrimitive);
}

} // namespace rl
