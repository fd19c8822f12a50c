#pragma once
// glTF 2.0 models (.gltf with its buffers, or one .glb) to meshes and their materials, through
// tinygltf. tinygltf parses the JSON and the binary container but checks almost none of the
// indices and ranges the file gives (accessors, buffer views, materials, the vertex indices
// themselves), so every one is checked here before a byte is read through it. Files the model
// names (buffers, images) are read through the caller, by content path, so a model cannot reach
// outside the content folder.
//
// Imported: each mesh primitive of triangles as a mesh (positions, normals and the first texture
// coordinates as 32-bit floats; indices of 8, 16 or 32 bits), and each material's base colour,
// metal and roughness factors and base colour image. Not yet: the node hierarchy and its
// transforms, skins, animations, morph targets, sparse accessors, other texture coordinates.

#include "engine/assets/import/image_import.h"

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

// Over all meshes of one model.
inline constexpr std::size_t kMaxModelVertices = std::size_t(1) << 21;
inline constexpr std::size_t kMaxModelIndices = std::size_t(1) << 23;

struct ModelVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f}; // zero when the file has none
    glm::vec2 uv{0.0f};
};

struct ModelMesh {
    std::string name;
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices; // three a triangle, each below vertices.size()
    int material = -1;             // in ModelData::materials; -1 for the default one
};

struct ModelMaterial {
    std::string name;
    glm::vec4 baseColor{1.0f};
    float metallic = 1.0f;
    float roughness = 1.0f;
    int baseColorImage = -1; // in ModelData::images; -1 for none
};

struct ModelData {
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<ImageData> images;
};

// The bytes of the content file at a content path, or nothing when there is no such file.
using ContentFileReader = std::function<std::optional<std::vector<uint8_t>>(const std::string& path)>;

// `path` is the model's content path: files it names are found from its folder. Throws
// ImportError, with the JSON Pointer of the faulty part when there is one.
ModelData DecodeModel(std::span<const uint8_t> file, std::string_view path, const ContentFileReader& read);

} // namespace rl
