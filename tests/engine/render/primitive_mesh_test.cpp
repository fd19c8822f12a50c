// The procedural primitives are closed surfaces wound to face outwards, with outward unit normals,
// filling the box they are given: what the renderer's culling, lighting and shadows rely on.

#include "engine/core/errors.h"
#include "engine/render/primitive_mesh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

namespace rl::test {
namespace {

using ::testing::HasSubstr;

constexpr float kPi = std::numbers::pi_v<float>;

// Positions that are one point on the surface, whichever copy of a split corner they come from.
using Point = std::tuple<long, long, long>;
// Rounds each coordinate to a whole number of 1e-4 units, so 0.5 becomes 5000 and a vertex
// repeated with another normal gives the same key. Comparing raw floats or vertex indices instead
// would make the sides of a hard edge look unconnected, and the closed-surface check would report
// holes.
Point Weld(glm::vec3 p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// The volume enclosed, positive when every triangle faces outwards (FaceNormal).
float SignedVolume(const MeshData& mesh) {
    // Summed in double, because the signed parts may largely cancel and float rounding would eat
    // into the 1e-5 tolerance of the flat solids.
    double volume = 0.0;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const glm::dvec3 a = mesh.vertices[mesh.indices[i]].position;
        const glm::dvec3 b = mesh.vertices[mesh.indices[i + 1]].position;
        const glm::dvec3 c = mesh.vertices[mesh.indices[i + 2]].position;
        // Each triangle and the origin span a tetrahedron of signed volume a . (c x b) / 6. On a
        // closed surface the parts outside the solid cancel, wherever the origin lies. The order
        // c, b fixes the sign: swapping two corners of a triangle negates its share.
        volume += glm::dot(a, glm::cross(c, b)) / 6.0;
    }
    return static_cast<float>(volume);
}

// One row of the table below, read by both the solid test and the shared-mesh test. Volumes come
// from formulas, not from the generator: the 2 x 1 x 4 ellipsoid is pi / 6 of its box's 8, and the
// 4 x 1 x 6 ramp is half of its box's 24.
struct PrimitiveCase {
    PrimitiveKind kind;
    glm::vec3 size;
    float volume;    // of the exact solid
    float tolerance; // what the polygons lose of it, relative (a torus's tube is an octagon)
};

// A capsule 1 wide and 3 high: a cylinder of 2 and a sphere; a torus 4 across and 1 thick: a
// tube of radius 0.5 around a circle of radius 1.5.
const PrimitiveCase kPrimitives[] = {
    {PrimitiveKind::Box, {1, 1, 1}, 1.0f, 1e-5f},
    {PrimitiveKind::Box, {2, 0.5f, 8}, 8.0f, 1e-5f},
    {PrimitiveKind::Sphere, {1, 1, 1}, kPi / 6.0f, 0.05f},
    {PrimitiveKind::Sphere, {2, 1, 4}, kPi / 6.0f * 8.0f, 0.05f},
    {PrimitiveKind::Cylinder, {1, 2, 1}, kPi / 4.0f * 2.0f, 0.02f},
    {PrimitiveKind::Capsule, {1, 3, 1}, kPi * 0.25f * 2.0f + kPi / 6.0f, 0.05f},
    {PrimitiveKind::Capsule, {2, 2, 2}, kPi / 6.0f * 8.0f, 0.05f},
    {PrimitiveKind::Ramp, {4, 1, 6}, 12.0f, 1e-5f},
    {PrimitiveKind::Wedge, {2, 1, 3}, 3.0f, 1e-5f},
    {PrimitiveKind::Torus, {4, 1, 4}, 2.0f * kPi* kPi * 1.5f * 0.25f, 0.12f},
};

// Runs the same checks on every row at both details. The ASSERTs guard what later lines read, so a
// broken mesh ends the test there, while the EXPECTs let the remaining checks report too.
TEST(PrimitiveMeshTest, EachPrimitiveIsAClosedOutwardFacingSolidFillingItsBox) {
    for (const PrimitiveCase& primitive : kPrimitives)
        for (const PrimitiveDetail detail : {PrimitiveDetail::Full, PrimitiveDetail::Coarse}) {
            SCOPED_TRACE(std::string(PrimitiveKindName(primitive.kind)) + " " +
                         std::to_string(primitive.size.x) + " x " + std::to_string(primitive.size.y) + " x " +
                         std::to_string(primitive.size.z) +
                         (detail == PrimitiveDetail::Coarse ? ", coarse" : ""));
            const MeshData mesh = GeneratePrimitive(primitive.kind, primitive.size, detail);
            ASSERT_FALSE(mesh.indices.empty());
            // The loops below and SignedVolume read indices i to i + 2, so a stray index at the
            // end would take them past the array.
            ASSERT_EQ(mesh.indices.size() % 3, 0u);

            // The bounds start inside out, so that the first vertex replaces both.
            glm::vec3 low(1e9f), high(-1e9f);
            for (const ModelVertex& vertex : mesh.vertices) {
                low = glm::min(low, vertex.position);
                high = glm::max(high, vertex.position);
                EXPECT_NEAR(glm::length(vertex.normal), 1.0f, 1e-4f);
            }
            // The box is centred on the origin: a side of 8 must run from -4 to 4, reached and not
            // passed.
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(low[axis], -primitive.size[axis] / 2.0f, 1e-4f) << "axis " << axis;
                EXPECT_NEAR(high[axis], primitive.size[axis] / 2.0f, 1e-4f) << "axis " << axis;
            }

            // Closed: every edge, walked one way by a triangle, is walked back by exactly one other.
            std::map<std::pair<Point, Point>, int> edges;
            int facingAgainstNormals = 0;
            for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
                const ModelVertex* corner[3];
                for (int k = 0; k < 3; ++k) {
                    // Checked before the pointer is taken, since an index past the vertices would
                    // point outside the array.
                    ASSERT_LT(mesh.indices[i + k], mesh.vertices.size());
                    corner[k] = &mesh.vertices[mesh.indices[i + k]];
                }
                // Records the directed edges 0-1, 1-2 and 2-0; the remainder brings the last
                // corner back to the first.
                for (int k = 0; k < 3; ++k)
                    ++edges[{Weld(corner[k]->position), Weld(corner[(k + 1) % 3]->position)}];
                const glm::vec3 face =
                    FaceNormal(corner[0]->position, corner[1]->position, corner[2]->position);
                // A triangle without area has no facing, and its zero normal would also be counted
                // as a mismatch below.
                ASSERT_GT(glm::length(face), 0.0f) << "a triangle of no area at index " << i;
                // A smooth normal may lean away from its flat face, but must stay within a right
                // angle of it. Corners are counted so that a wrongly wound mesh gives one failure,
                // not hundreds.
                for (const ModelVertex* vertex : corner)
                    if (glm::dot(face, vertex->normal) <= 0.0f) ++facingAgainstNormals;
            }
            EXPECT_EQ(facingAgainstNormals, 0) << "triangles wound against their vertices' normals";
            int open = 0;
            // A count above 1 means two triangles walk the edge the same way, by wrong winding or
            // by overlap; a missing reverse means a hole. One triangle left out shows as three
            // open edges, one for each neighbour.
            for (const auto& [edge, count] : edges) {
                const auto back = edges.find({edge.second, edge.first});
                if (count != 1 || back == edges.end() || back->second != 1) ++open;
            }
            EXPECT_EQ(open, 0) << "edges without exactly one opposite edge";

            // A coarse round solid, its corners on the exact surface, holds up to two fifths less (a
            // torus's tube is a square).
            const float tolerance =
                detail == PrimitiveDetail::Full || !IsRound(primitive.kind) ? primitive.tolerance : 0.4f;
            // The tolerance is relative. An octagon inscribed in a circle keeps about 0.90 of its
            // area, within the torus's 0.12, and a square about 0.64, within 0.4. A solid turned
            // inside out misses by twice its volume, beyond either.
            EXPECT_NEAR(SignedVolume(mesh), primitive.volume, primitive.volume * tolerance)
                << "a negative volume is a solid wound inside out";
            if (detail == PrimitiveDetail::Coarse && IsRound(primitive.kind)) {
                EXPECT_LT(mesh.indices.size(),
                          GeneratePrimitive(primitive.kind, primitive.size).indices.size())
                    << "coarse has fewer triangles";
            }
        }
}

TEST(PrimitiveMeshTest, AStretchedSphereKeepsItsNormalsAtRightAnglesToItsSurface) {
    // Three different sides, so a normal scaled like its position shows up. At (0.707, 0.354, 0)
    // the true normal is about (0.447, 0.894, 0) and the normalised position (0.894, 0.447, 0);
    // their dot product is only 0.8.
    const glm::vec3 size(2.0f, 1.0f, 4.0f);
    const glm::vec3 semiAxes = size / 2.0f;
    for (const ModelVertex& vertex : GeneratePrimitive(PrimitiveKind::Sphere, size).vertices) {
        // An ellipsoid's normal at p is along p / semiAxes^2.
        const glm::vec3 expected = glm::normalize(vertex.position / (semiAxes * semiAxes));
        // A cosine of 0.9999 allows a tilt of about 0.8 degrees.
        EXPECT_GT(glm::dot(vertex.normal, expected), 0.9999f)
            << vertex.position.x << " " << vertex.position.y;
    }
}

TEST(PrimitiveMeshTest, TheSharedCanonicalMeshScaledIsThePrimitiveOfThatSize) {
    for (const PrimitiveCase& primitive : kPrimitives) {
        SCOPED_TRACE(std::string(PrimitiveKindName(primitive.kind)));
        const PrimitiveShape shape = CanonicalShape(primitive.kind, primitive.size);
        const MeshData direct = GeneratePrimitive(primitive.kind, primitive.size);
        const MeshData shared = GeneratePrimitive(primitive.kind, shape.meshSize);
        // Vertices are compared by index below, so both meshes must have the same count and list
        // them in the same order.
        ASSERT_EQ(shared.vertices.size(), direct.vertices.size());
        for (std::size_t i = 0; i < direct.vertices.size(); ++i) {
            const glm::vec3 scaled = shared.vertices[i].position * shape.scale;
            EXPECT_LT(glm::distance(scaled, direct.vertices[i].position), 1e-4f) << "vertex " << i;
        }
    }
    EXPECT_EQ(CanonicalShape(PrimitiveKind::Box, {8, 3, 0.5f}).meshSize, glm::vec3(1.0f))
        << "every box is drawn from one mesh";
    // Both are three times as high as wide. Proportion has to be part of the shape, because
    // stretching a capsule along y alone would flatten or lengthen its round ends.
    EXPECT_EQ(CanonicalShape(PrimitiveKind::Capsule, {1, 3, 1}).meshSize,
              CanonicalShape(PrimitiveKind::Capsule, {2, 6, 2}).meshSize)
        << "capsules of one proportion share a mesh";
}

// Asks PrimitiveSizeProblem and GeneratePrimitive about the same sizes, so the check and the
// generator cannot drift apart. NaN and infinity have their own rows: NaN compares false with
// everything, so a test for "0 or less" lets it through, and infinity really is above 0.
TEST(PrimitiveMeshTest, SizesThatMakeNoSolidAreRefusedSayingWhy) {
    const float nan = std::nanf("");
    const float inf = INFINITY;
    const struct {
        PrimitiveKind kind;
        glm::vec3 size;
        const char* message;
    } cases[] = {
        {PrimitiveKind::Box, {0, 1, 1}, "each side of the size must be above 0"},
        {PrimitiveKind::Sphere, {1, -1, 1}, "each side of the size must be above 0"},
        {PrimitiveKind::Ramp, {1, 1, nan}, "each side of the size must be above 0"},
        {PrimitiveKind::Wedge, {inf, 1, 1}, "each side of the size must be above 0"},
        {PrimitiveKind::Capsule, {2, 1.5f, 2}, "height (y) must be at least its diameter (x)"},
        {PrimitiveKind::Torus, {1, 1, 1}, "thickness (y) must be below its outer diameter (x)"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.message);
        ASSERT_TRUE(PrimitiveSizeProblem(bad.kind, bad.size).has_value());
        try {
            GeneratePrimitive(bad.kind, bad.size);
            // Reached only if nothing was thrown. An exception of another type is not caught here
            // and fails the test through the framework.
            ADD_FAILURE() << "made a mesh";
        } catch (const ArgumentError& e) {
            EXPECT_THAT(e.what(), HasSubstr(bad.message));
            EXPECT_THAT(e.what(), HasSubstr(std::string(PrimitiveKindName(bad.kind))));
        }
    }
    // The limit itself is allowed: height equal to diameter leaves no cylinder between the caps.
    // The torus differs, as its row with thickness equal to diameter is refused.
    EXPECT_FALSE(PrimitiveSizeProblem(PrimitiveKind::Capsule, {1, 1, 1}).has_value())
        << "a capsule as a ball";
}

} // namespace
} // namespace rl::test
