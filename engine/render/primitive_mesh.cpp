#include "engine/render/primitive_mesh.h"

#include "engine/core/errors.h"

#include <array>
#include <cmath>
#include <numbers>

namespace rl {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
// How many segments a round primitive has around, from pole to pole, and around a torus's tube.
// In full, enough that a sphere's outline looks round at the sizes a track uses (a few metres),
// few enough that hundreds of them cost little to draw on a software renderer. Each is a multiple
// of 4 (rings of 2) so that the extremes of every axis are vertices and the box is filled.
struct Segments {
    int around;
    int rings;
    int tube;
};
constexpr Segments kFull{20, 12, 8};
constexpr Segments kCoarse{12, 6, 4};

uint32_t AddVertex(MeshData& mesh, glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
    mesh.vertices.push_back({position, glm::normalize(normal), uv});
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
}

// Wound so that it faces the way its vertices' normals point: each generator then only has to
// place the vertices.
void AddTriangle(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c) {
    const ModelVertex& va = mesh.vertices[a];
    const ModelVertex& vb = mesh.vertices[b];
    const ModelVertex& vc = mesh.vertices[c];
    const glm::vec3 outward = va.normal + vb.normal + vc.normal;
    if (glm::dot(FaceNormal(va.position, vb.position, vc.position), outward) < 0.0f) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A flat face of three or four corners (in order around it), with its own vertices. Its texture
// coordinates have v = 0 at the last two corners: images and video pictures go to the GPU rows
// from the top (as glTF files' coordinates expect), so a picture on a box's front stands upright.
void AddFlatFace(MeshData& mesh, std::initializer_list<glm::vec3> corners, glm::vec3 normal) {
    static constexpr glm::vec2 kUvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const auto first = static_cast<uint32_t>(mesh.vertices.size());
    int i = 0;
    for (const glm::vec3& corner : corners)
        AddVertex(mesh, corner, normal, kUvs[i++]);
    AddTriangle(mesh, first, first + 1, first + 2);
    if (corners.size() == 4) AddTriangle(mesh, first, first + 2, first + 3);
}

// A grid of rows x columns quads whose vertices `at(row, column)` gives (rows + 1 by columns + 1
// of them); a quad whose two corners of one side meet (a pole) becomes one triangle.
template <class At>
void AddGrid(MeshData& mesh, int rows, int columns, At at) {
    const auto first = static_cast<uint32_t>(mesh.vertices.size());
    for (int row = 0; row <= rows; ++row)
        for (int column = 0; column <= columns; ++column) {
            const auto [position, normal] = at(row, column);
            AddVertex(mesh, position, normal,
                      {static_cast<float>(column) / static_cast<float>(columns),
                       static_cast<float>(row) / static_cast<float>(rows)});
        }
    const auto index = [&](int row, int column) {
        return first + static_cast<uint32_t>(row * (columns + 1) + column);
    };
    const auto same = [&](uint32_t a, uint32_t b) {
        return glm::all(glm::equal(mesh.vertices[a].position, mesh.vertices[b].position));
    };
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const uint32_t a = index(row, column), b = index(row, column + 1);
            const uint32_t c = index(row + 1, column + 1), d = index(row + 1, column);
            if (!same(a, b)) AddTriangle(mesh, a, b, c);
            if (!same(c, d)) AddTriangle(mesh, a, c, d);
        }
}

// The angle of a segment around a circle, exactly 0 again at the seam so that both ends of the
// seam have the same positions.
float SegmentAngle(int segment, int segments) {
    return kTau * static_cast<float>(segment % segments) / static_cast<float>(segments);
}

// A disc of radius 0.5 at height y facing up (+1) or down (-1).
void AddCap(MeshData& mesh, float y, float facing, int segments) {
    const uint32_t centre = AddVertex(mesh, {0, y, 0}, {0, facing, 0}, {0.5f, 0.5f});
    const auto first = static_cast<uint32_t>(mesh.vertices.size());
    for (int segment = 0; segment < segments; ++segment) {
        const float angle = SegmentAngle(segment, segments);
        AddVertex(mesh, {0.5f * std::cos(angle), y, 0.5f * std::sin(angle)}, {0, facing, 0},
                  {0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle)});
    }
    for (int segment = 0; segment < segments; ++segment)
        AddTriangle(mesh, centre, first + static_cast<uint32_t>(segment),
                    first + static_cast<uint32_t>((segment + 1) % segments));
}

MeshData UnitBox() {
    MeshData mesh;
    for (int axis = 0; axis < 3; ++axis)
        for (const float side : {-0.5f, 0.5f}) {
            // The face's corners in order around it, from the two other axes.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            glm::vec3 corners[4];
            const float around[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
            for (int i = 0; i < 4; ++i) {
                corners[i][axis] = side;
                corners[i][u] = around[i][0];
                corners[i][v] = around[i][1];
            }
            glm::vec3 normal(0.0f);
            normal[axis] = side * 2.0f;
            AddFlatFace(mesh, {corners[0], corners[1], corners[2], corners[3]}, normal);
        }
    return mesh;
}

// A sphere of radius 0.5 whose two halves are pulled apart by `stretch` along Y (a capsule; 0
// for a sphere), so the band between them is a cylinder.
MeshData UnitSphere(float stretch, const Segments& segments) {
    MeshData mesh;
    const int rings = segments.rings;
    const int half = rings / 2;
    const bool band = stretch > 0.0f;
    const int rows = band ? rings + 1 : rings;
    AddGrid(mesh, rows, segments.around, [&](int row, int column) {
        // Rows past the equator repeat it once when there is a band: the band's lower edge.
        const int ring = band && row > half ? row - 1 : row;
        const float polar = std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(rings);
        const float around = SegmentAngle(column, segments.around);
        const float sine = ring == rings ? 0.0f : std::sin(polar);
        const glm::vec3 normal(sine * std::cos(around), std::cos(polar), sine * std::sin(around));
        const float shift = !band ? 0.0f : row <= half ? stretch / 2.0f : -stretch / 2.0f;
        return std::pair{normal * 0.5f + glm::vec3(0, shift, 0), normal};
    });
    return mesh;
}

MeshData UnitCylinder(const Segments& segments) {
    MeshData mesh;
    AddGrid(mesh, 1, segments.around, [&](int row, int column) {
        const float around = SegmentAngle(column, segments.around);
        const glm::vec3 normal(std::cos(around), 0.0f, std::sin(around));
        return std::pair{normal * 0.5f + glm::vec3(0, row == 0 ? 0.5f : -0.5f, 0), normal};
    });
    AddCap(mesh, 0.5f, 1.0f, segments.around);
    AddCap(mesh, -0.5f, -1.0f, segments.around);
    return mesh;
}

MeshData UnitRamp() {
    MeshData mesh;
    const glm::vec3 frontLeft{-0.5f, -0.5f, -0.5f}, frontRight{0.5f, -0.5f, -0.5f};
    const glm::vec3 backLeft{-0.5f, -0.5f, 0.5f}, backRight{0.5f, -0.5f, 0.5f};
    const glm::vec3 topLeft{-0.5f, 0.5f, 0.5f}, topRight{0.5f, 0.5f, 0.5f};
    AddFlatFace(mesh, {frontLeft, frontRight, backRight, backLeft}, {0, -1, 0});
    AddFlatFace(mesh, {backLeft, backRight, topRight, topLeft}, {0, 0, 1});
    AddFlatFace(mesh, {frontLeft, frontRight, topRight, topLeft}, {0, 1, -1});
    AddFlatFace(mesh, {frontLeft, backLeft, topLeft}, {-1, 0, 0});
    AddFlatFace(mesh, {frontRight, backRight, topRight}, {1, 0, 0});
    return mesh;
}

MeshData UnitWedge() {
    MeshData mesh;
    const glm::vec3 leftFront{-0.5f, -0.5f, -0.5f}, rightFront{0.5f, -0.5f, -0.5f};
    const glm::vec3 leftBack{-0.5f, -0.5f, 0.5f}, rightBack{0.5f, -0.5f, 0.5f};
    const glm::vec3 peakFront{0.0f, 0.5f, -0.5f}, peakBack{0.0f, 0.5f, 0.5f};
    AddFlatFace(mesh, {leftFront, rightFront, rightBack, leftBack}, {0, -1, 0});
    AddFlatFace(mesh, {leftFront, peakFront, peakBack, leftBack}, {-2, 1, 0});
    AddFlatFace(mesh, {rightFront, peakFront, peakBack, rightBack}, {2, 1, 0});
    AddFlatFace(mesh, {leftFront, rightFront, peakFront}, {0, 0, -1});
    AddFlatFace(mesh, {leftBack, rightBack, peakBack}, {0, 0, 1});
    return mesh;
}

// Outer diameter 1, tube `thickness` thick.
MeshData UnitTorus(float thickness, const Segments& segments) {
    MeshData mesh;
    const float tube = thickness / 2.0f;
    const float ring = 0.5f - tube;
    AddGrid(mesh, segments.tube, segments.around * 2, [&](int row, int column) {
        const float around = SegmentAngle(column, segments.around * 2);
        const float across = SegmentAngle(row, segments.tube);
        const glm::vec3 out(std::cos(around), 0.0f, std::sin(around));
        const glm::vec3 normal = out * std::cos(across) + glm::vec3(0, std::sin(across), 0);
        return std::pair{out * ring + normal * tube, normal};
    });
    return mesh;
}

bool AllFinite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

std::string_view PrimitiveKindName(PrimitiveKind kind) {
    static constexpr std::array<std::string_view, kPrimitiveKindCount> kNames{
        "Box", "Sphere", "Cylinder", "Capsule", "Ramp", "Wedge", "Torus"};
    const auto index = static_cast<std::size_t>(kind);
    return index < kNames.size() ? kNames[index] : "?";
}

glm::vec3 FaceNormal(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    return glm::cross(c - a, b - a);
}

std::optional<std::string> PrimitiveSizeProblem(PrimitiveKind kind, glm::vec3 size) {
    if (!AllFinite(size) || !(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f))
        return "each side of the size must be above 0 (metres)";
    if (kind == PrimitiveKind::Capsule && size.y < size.x)
        return "a capsule's height (y) must be at least its diameter (x)";
    if (kind == PrimitiveKind::Torus && size.y >= size.x)
        return "a torus's thickness (y) must be below its outer diameter (x)";
    return std::nullopt;
}

PrimitiveShape CanonicalShape(PrimitiveKind kind, glm::vec3 size) {
    if (kind == PrimitiveKind::Capsule || kind == PrimitiveKind::Torus)
        return {{1.0f, size.y / size.x, 1.0f}, glm::vec3(size.x)};
    return {glm::vec3(1.0f), size};
}

bool IsRound(PrimitiveKind kind) {
    return kind == PrimitiveKind::Sphere || kind == PrimitiveKind::Cylinder ||
           kind == PrimitiveKind::Capsule || kind == PrimitiveKind::Torus;
}

MeshData GeneratePrimitive(PrimitiveKind kind, glm::vec3 size, PrimitiveDetail detail) {
    if (const std::optional<std::string> problem = PrimitiveSizeProblem(kind, size))
        throw ArgumentError("GeneratePrimitive: " + std::string(PrimitiveKindName(kind)) + ": " + *problem +
                            ".");
    const PrimitiveShape shape = CanonicalShape(kind, size);
    const Segments& segments = detail == PrimitiveDetail::Coarse ? kCoarse : kFull;
    MeshData mesh;
    switch (kind) {
    case PrimitiveKind::Box:
        mesh = UnitBox();
        break;
    case PrimitiveKind::Sphere:
        mesh = UnitSphere(0.0f, segments);
        break;
    case PrimitiveKind::Cylinder:
        mesh = UnitCylinder(segments);
        break;
    case PrimitiveKind::Capsule:
        mesh = UnitSphere(shape.meshSize.y - 1.0f, segments);
        break;
    case PrimitiveKind::Ramp:
        mesh = UnitRamp();
        break;
    case PrimitiveKind::Wedge:
        mesh = UnitWedge();
        break;
    case PrimitiveKind::Torus:
        mesh = UnitTorus(shape.meshSize.y, segments);
        break;
    default:
        throw ArgumentError("GeneratePrimitive: kind " + std::to_string(static_cast<int>(kind)) +
                            " is not a PrimitiveKind.");
    }
    // A normal follows a stretch by the inverse of it.
    for (ModelVertex& vertex : mesh.vertices) {
        vertex.position *= shape.scale;
        vertex.normal = glm::normalize(vertex.normal / shape.scale);
    }
    return mesh;
}

} // namespace rl
