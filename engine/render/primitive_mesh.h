#pragma once
// The procedural meshes a MeshRenderer can show without a model file: plain CPU code, so that
// their geometry is tested without a window.
//
// Every primitive is centred on its bounding box, whose sides are `size` (metres, each above 0),
// and is closed: each edge is shared by exactly two triangles. Triangles are wound
// counter-clockwise seen from outside in the engine's left-handed frame (+X right, +Y up, +Z
// forward), so the outward face normal of a b c is cross(c - a, b - a) (FaceNormal). Vertex
// normals are unit length and point outward; corners are split, so a box's faces stay flat.

#include "engine/assets/import/model_import.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

enum class PrimitiveKind : uint8_t {
    Box,
    Sphere,   // an ellipsoid inside the box
    Cylinder, // standing along Y, elliptical when size.x and size.z differ
    Capsule,  // along Y: diameter size.x, overall height size.y (at least the diameter); z unused
    Ramp,     // a slope rising along +Z from the bottom front edge to the top back edge
    Wedge,    // a ridge along Z: a triangle across X rising to a peak at the top centre
    Torus,    // a ring about Y: outer diameter size.x, tube thickness size.y (below size.x); z unused
};
inline constexpr int kPrimitiveKindCount = 7;

std::string_view PrimitiveKindName(PrimitiveKind kind);

// What GeneratePrimitive makes: vertices (position, outward normal, texture coordinates) and
// three indices a triangle.
struct MeshData {
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;
};

glm::vec3 FaceNormal(glm::vec3 a, glm::vec3 b, glm::vec3 c);

// How finely a round primitive (sphere, cylinder, capsule, torus) is cut: in full for what is near,
// coarsely for what is small on screen or only casts a shadow, where the difference is a pixel or
// less and the triangles saved are many. The other kinds are the same in both.
enum class PrimitiveDetail : uint8_t { Full, Coarse };
bool IsRound(PrimitiveKind kind);

// Why `size` cannot make the primitive (a side not above 0 or not finite, a torus whose tube is
// as thick as the ring is wide), or nothing.
std::optional<std::string> PrimitiveSizeProblem(PrimitiveKind kind, glm::vec3 size);

// ArgumentError when PrimitiveSizeProblem has something to say.
MeshData GeneratePrimitive(PrimitiveKind kind, glm::vec3 size,
                           PrimitiveDetail detail = PrimitiveDetail::Full);

// Most primitives of any size are one mesh stretched by a scale: drawing them all from one mesh
// lets the renderer draw every box of a material in one call. A capsule's and a torus's shape
// depends on their proportions (size.y / size.x), scaled uniformly by size.x.
struct PrimitiveShape {
    glm::vec3 meshSize{1.0f}; // what to generate
    glm::vec3 scale{1.0f};    // what to stretch it by
};
PrimitiveShape CanonicalShape(PrimitiveKind kind, glm::vec3 size);

} // namespace rl
