#pragma once
// One frame's 3D pass as the render scene collects it (render_scene.h) and a renderer draws it:
// batches of instances that share a mesh and the parts of a material that cannot vary per
// instance, so that a GPU renderer draws each batch in one call; the light, the fog and the sky;
// the billboards asked for this frame.

#include "engine/assets/import/model_import.h"
#include "engine/core/object.h"
#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/render/primitive_mesh.h"
#include "platform/render.h"

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace rl {

// Which mesh a batch draws.
struct MeshSource {
    enum class Kind : uint8_t { Primitive, Model, Created };
    Kind kind = Kind::Primitive;
    PrimitiveKind primitive = PrimitiveKind::Box; // Primitive: the kind, with its CanonicalShape mesh size
    glm::vec3 shapeSize{1.0f};
    PrimitiveDetail detail = PrimitiveDetail::Full; // the renderer draws far and shadow copies coarser
    ObjectId model; // Model: the asset, its mesh at meshIndex (modelMesh while it lives)
    uint32_t meshIndex = 0;
    const ModelMesh* modelMesh = nullptr;
    MeshHandle created; // Created: IRenderer::CreateMesh's

    friend bool operator==(const MeshSource& a, const MeshSource& b) {
        return a.kind == b.kind && a.primitive == b.primitive && a.shapeSize == b.shapeSize &&
               a.detail == b.detail && a.model == b.model && a.meshIndex == b.meshIndex &&
               a.created == b.created;
    }
};

struct MeshSourceHash {
    std::size_t operator()(const MeshSource& mesh) const;
};

// Which image a batch is textured with: an Image asset's (index -1), one of a Model's, or a
// texture code fills (`filled`); none when `owner` and `filled` are null.
struct TextureSource {
    ObjectId owner;
    int index = -1;
    const ImageData* image = nullptr; // while the owner lives
    TextureHandle filled;

    bool Textured() const { return image || !filled.IsNull(); }
    friend bool operator==(const TextureSource& a, const TextureSource& b) {
        return a.owner == b.owner && a.index == b.index && a.filled == b.filled;
    }
};

struct BatchKey {
    MeshSource mesh;
    MaterialShader shader = MaterialShader::Lit;
    TextureSource texture;
    float smoothness = 0.0f;
    float tiling = 1.0f;
    bool castsShadows = true;

    friend bool operator==(const BatchKey&, const BatchKey&) = default;
};

struct BatchKeyHash {
    std::size_t operator()(const BatchKey& key) const;
};

// What may differ between the instances of one batch.
struct DrawInstance {
    glm::mat4 model{1.0f}; // the mesh's frame to the world's
    glm::vec4 color{1.0f};
    glm::vec4 emission{0.0f};
};

struct DrawBatch {
    BatchKey key;
    std::vector<DrawInstance> instances;
};

struct SunLight {
    bool present = false;
    glm::vec3 direction{0.0f, -1.0f, 0.0f}; // the way the light goes, unit length
    glm::vec3 color{0.0f};                  // times the intensity
    bool shadows = false;
    glm::vec3 shadowColor{0.0f};
    float shadowDistance = 0.0f;
};

struct FrameDrawList {
    CameraView camera;
    std::vector<DrawBatch> batches;
    SunLight sun;
    glm::vec3 ambient{0.0f};
    FogSettings fog;
    MaterialValues sky;
    std::vector<Billboard> billboards;
    // Objects drawn (a model of three parts counts three): renderers and created meshes.
    std::size_t drawCount = 0;
};

} // namespace rl
