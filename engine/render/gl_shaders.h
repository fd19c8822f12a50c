#pragma once
// The GPU renderer's shaders, written once in the part of GLSL that OpenGL 3.3 core (GLSL 3.30)
// and OpenGL ES 3.0 (GLSL ES 3.00) share; ShaderSource puts the header of one or the other on.

#include <string>
#include <string_view>

namespace rl::gl_shaders {

// The vertex inputs every mesh program takes, by location: a mesh's own, then its instance's.
enum Attribute : unsigned {
    kPosition = 0,
    kNormal = 1,
    kUv = 2,
    kModel = 3, // four columns: 3 to 6
    kColor = 7,
    kEmission = 8,
};
// The billboards' instance inputs.
enum BillboardAttribute : unsigned {
    kBillboardCentre = 0, // xyz, and the pivot across in w
    kBillboardSize = 1,   // width, height, shape (0 a disc, 1 a rectangle)
    kBillboardColor = 2,
};

// The UI's vertex inputs: screen pixels and texture coordinates, colour, clip rectangle, effects.
enum UiAttribute : unsigned {
    kUiPositionUv = 0, // x, y in pixels from the top-left; u, v
    kUiColor = 1,
    kUiClip = 2,    // min x, min y, max x, max y in pixels
    kUiEffects = 3, // greyscale, shine strength, shine position, shine width
    kUiDepth = 4,   // the depth buffer's value there (-1 to 1), for a world-space canvas's quad
};

extern const std::string_view kMeshVertex; // lit and unlit meshes
extern const std::string_view kMeshFragment;
extern const std::string_view kShadowVertex;   // depth from the sun
extern const std::string_view kShadowFragment; // with kMeshVertex: depth from the sun
extern const std::string_view kSkyVertex;      // a triangle over the whole screen at the far plane
extern const std::string_view kSkyFragment;
extern const std::string_view kBillboardVertex;
extern const std::string_view kBillboardFragment;
extern const std::string_view kUiVertex; // the UI draw list's quads over the frame
extern const std::string_view kUiFragment;

// `defines`: "#define NAME\n" lines for the variant.
std::string ShaderSource(bool gles, std::string_view body, std::string_view defines = {});

// The variants of the mesh program, as bits.
enum MeshVariant : unsigned {
    kLit = 1,
    kTextured = 2,
    kSpecular = 4, // lit only
    kShadowed = 8, // lit only
    kMeshVariants = 16,
};
std::string MeshDefines(unsigned variant);

} // namespace rl::gl_shaders
