// Mesh colliders from a glTF model: a triangle mesh as static ground (hit from the side its
// triangles face), a convex hull on a body, and a mesh the model does not have reported by field.

#include "engine/assets/content.h"
#include "engine/assets/template.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_fixture.h"
#include "tests/support/log_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::HasSubstr;

// Writes a small glTF model into a temporary content folder, loads templates whose MeshColliders
// name it, then steps the world and casts rays to see which shapes the physics really made.
// Meshes() is the one source of the geometry: WriteModel lays it out in a .bin and describes it in
// a .gltf, and Load writes both together with a scene template before it opens the content and
// instantiates the scene. The order in Meshes() is the order in the model, so a _meshIndex of 1
// picks the cube and 2 is past the end. Tests reach their objects as children of the root that
// Load returns, in the order their JSON lists them.
struct Mesh {
    std::vector<float> positions; // x, y, z each
    std::vector<uint32_t> indices;
};

// Mesh 0: a square 10 m across at y = 0 facing up. Mesh 1: a cube 1 m across.
const std::vector<Mesh>& Meshes() {
    // The winding of the indices decides which side a triangle faces. The square's first triangle,
    // 0 1 2, runs along +Z and then +X, so its normal is +Y; swapping two indices would turn it
    // face down and the ray tests from above and below would fail.
    static const std::vector<Mesh> meshes = {
        {{-5, 0, -5, -5, 0, 5, 5, 0, 5, 5, 0, -5}, {0, 1, 2, 0, 2, 3}},
        {{-0.5f, -0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, -0.5f,
          -0.5f, -0.5f, 0.5f,  0.5f, -0.5f, 0.5f,  0.5f, 0.5f, 0.5f,  -0.5f, 0.5f, 0.5f},
         {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
          3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5}},
    };
    return meshes;
}

// The meshes as a .gltf with its .bin, in the content folder at models/shapes.gltf.
void WriteModel(const TempContent& content) {
    // The binary data and the three JSON lists grow side by side and are joined only at the end,
    // when the length of the buffer is known.
    std::string bin, views, accessors, meshes;
    // Adds one block to the buffer and one view that describes it. The offset is read before the
    // block is added: the square's positions lie at 0 (48 bytes), its indices at 48 (24 bytes),
    // the cube's positions at 72. Every block is a multiple of 4 bytes, so the next one stays
    // aligned without padding.
    const auto append = [&](const void* data, std::size_t size) {
        const std::size_t offset = bin.size();
        bin.append(static_cast<const char*>(data), size);
        if (!views.empty()) views += ",";
        views += "{\"buffer\": 0, \"byteOffset\": " + std::to_string(offset) +
                 ", \"byteLength\": " + std::to_string(size) + "}";
    };
    int view = 0;
    for (const Mesh& mesh : Meshes()) {
        // glTF requires the bounds of a POSITION accessor. They start inside out, so the first
        // vertex replaces both, and i % 3 picks the axis from the flat x, y, z list.
        float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
            low[i % 3] = std::min(low[i % 3], mesh.positions[i]);
            high[i % 3] = std::max(high[i % 3], mesh.positions[i]);
        }
        append(mesh.positions.data(), mesh.positions.size() * sizeof(float));
        append(mesh.indices.data(), mesh.indices.size() * sizeof(uint32_t));
        if (!accessors.empty()) accessors += ",";
        // The component types have to match what was copied into the buffer: 5126 is a 32-bit
        // float and 5125 an unsigned 32-bit integer. The count is in vertices, so the square's 12
        // floats make 4.
        accessors += "{\"bufferView\": " + std::to_string(view) +
                     ", \"componentType\": 5126, \"count\": " + std::to_string(mesh.positions.size() / 3) +
                     ", \"type\": \"VEC3\", \"min\": [" + std::to_string(low[0]) + "," +
                     std::to_string(low[1]) + "," + std::to_string(low[2]) + "], \"max\": [" +
                     std::to_string(high[0]) + "," + std::to_string(high[1]) + "," + std::to_string(high[2]) +
                     "]},";
        accessors += "{\"bufferView\": " + std::to_string(view + 1) +
                     ", \"componentType\": 5125, \"count\": " + std::to_string(mesh.indices.size()) +
                     ", \"type\": \"SCALAR\"}";
        if (!meshes.empty()) meshes += ",";
        meshes += "{\"primitives\": [{\"attributes\": {\"POSITION\": " + std::to_string(view) +
                  "}, \"indices\": " + std::to_string(view + 1) + "}]}";
        // Each mesh adds two views and two accessors in the same order, so one number serves for
        // both: mesh 0 uses 0 and 1, mesh 1 uses 2 and 3.
        view += 2;
    }
    content.Write("models/shapes.bin", bin);
    content.Write("models/shapes.gltf",
                  "{\"asset\": {\"version\": \"2.0\"}, \"buffers\": [{\"uri\": \"shapes.bin\", "
                  "\"byteLength\": " +
                      std::to_string(bin.size()) + "}], \"bufferViews\": [" + views + "], \"accessors\": [" +
                      accessors + "], \"meshes\": [" + meshes + "]}");
}

class MeshColliderTest : public ContentPhysicsTest {
protected:
    // The text is placed as it is between the brackets of the children array, so it must be JSON
    // objects separated by commas.
    GameObject& Load(const std::string& children) {
        WriteModel(content);
        content.Write("templates/scene.json",
                      R"({"template": {"name": "scene", "children": [)" + children + "]}}");
        Open();
        std::vector<ContentError> errors;
        Template* made = world->GetContent().LoadTemplate("templates/scene.json", errors);
        // A template that fails to load ends the test with its first error instead of going on to
        // use a null pointer.
        if (!made) throw std::runtime_error(errors.empty() ? "no template" : errors[0].ToString());
        return made->Instantiate(*world, TestScene());
    }
};

TEST_F(MeshColliderTest, ATriangleMeshIsGroundFromTheSideItFacesAndAConvexHullABody) {
    GameObject& scene = Load(R"(
        {"name": "ground", "components": [{"type": "MeshCollider", "fields": {"_mesh": {"asset": "models/shapes.gltf"}}}]},
        {"name": "cube", "position": [1, 3, 1], "scale": [2, 1, 2], "components": [
            {"type": "Rigidbody"},
            {"type": "MeshCollider", "fields": {"_mesh": {"asset": "models/shapes.gltf"}, "_meshIndex": 1, "_convex": true}}]})");
    // The cube's underside starts at 2.5 m, so it needs these frames to fall and settle; at rest
    // its middle is half its unscaled height of 1 m above the square.
    Frames(120);
    GameObject& cube = scene.Child(1);
    EXPECT_NEAR(cube.Position().y, 0.5f, 0.05f) << "a unit cube, on the square";
    EXPECT_NEAR(cube.Position().x, 1.0f, 0.01f);

    // This ray comes down at x = z = -3, well clear of the cube, which covers 0 to 2 on both axes.
    const std::optional<RaycastHit> down = Physics::Raycast(*world, {-3.0f, 5.0f, -3.0f}, -kUp);
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->collider->GetGameObject().Name(), "ground");
    EXPECT_NEAR(down->distance, 5.0f, 1e-4f);
    EXPECT_EQ(Physics::Raycast(*world, {-3.0f, -5.0f, -3.0f}, kUp), std::nullopt)
        << "its back faces are not hit";
    // Scaled wider along X and Z, the cube's hull reaches 1 m from its middle.
    EXPECT_EQ(Physics::Raycast(*world, {1.9f, 5.0f, 1.0f}, -kUp)->collider->GetGameObject().Name(), "cube");
    // The cube's middle is at x = 1 and its edge at x = 2, so 1.9 is still over it and 2.1 is just
    // past it.
    EXPECT_EQ(Physics::Raycast(*world, {2.1f, 5.0f, 1.0f}, -kUp)->collider->GetGameObject().Name(), "ground");
}

TEST_F(MeshColliderTest, ARayNamesTheMeshItHitsOfABodyMadeOfSeveral) {
    // A kinematic body keeps its meshes' triangles: three squares side by side and a box above them.
    GameObject& scene = Load(R"(
        {"name": "deck", "components": [{"type": "Rigidbody", "fields": {"_isKinematic": true}}], "children": [
            {"name": "west", "position": [-10, 0, 0], "components": [{"type": "MeshCollider", "fields": {"_mesh": {"asset": "models/shapes.gltf"}}}]},
            {"name": "middle", "position": [0, 1, 0], "components": [{"type": "MeshCollider", "fields": {"_mesh": {"asset": "models/shapes.gltf"}}}]},
            {"name": "east", "position": [10, 2, 0], "components": [{"type": "MeshCollider", "fields": {"_mesh": {"asset": "models/shapes.gltf"}}}]},
            {"name": "post", "position": [3, 3, 0], "components": [{"type": "BoxCollider"}]}]})");
    Frames(1);
    const struct {
        float x;
        const char* hit;
        float height;
    } cases[] = {
        {-10.0f, "west", 0.0f}, {-1.0f, "middle", 1.0f}, {10.0f, "east", 2.0f}, {3.0f, "post", 3.5f}};
    // The squares meet at x = -5 and x = 5 and each lies at its own height, so a ray credited to
    // the wrong shape shows in the height as well as in the name. The post's top is its middle at
    // 3 plus half a metre.
    for (const auto& c : cases) {
        // At z = 0.2 the rays pass beside the diagonal that a square's two triangles share, not
        // through it.
        const std::optional<RaycastHit> down = Physics::Raycast(*world, {c.x, 10.0f, 0.2f}, -kUp);
        ASSERT_TRUE(down.has_value()) << c.hit;
        EXPECT_EQ(down->collider->GetGameObject().Name(), c.hit);
        // The collider is the child's own, while the body is the one on the deck above it.
        EXPECT_EQ(down->rigidbody, scene.Child(0).GetComponent<Rigidbody>()) << c.hit;
        EXPECT_NEAR(down->point.y, c.height, 1e-4f) << c.hit;
    }
}

TEST_F(MeshColliderTest, AMeshTheModelDoesNotHaveLeavesTheColliderOutWithAnErrorNamingTheField) {
    // The capture starts before the scene loads, so it holds messages from loading as well as from
    // the first step.
    LogCapture log;
    GameObject& scene = Load(R"(
        {"name": "ground", "components": [{"type": "MeshCollider",
            "fields": {"_mesh": {"asset": "models/shapes.gltf"}, "_meshIndex": 2}}]})");
    Frames(1);
    // The template itself loads, or Load would have thrown; the bad index is reported as an error
    // in the log, and exactly once.
    EXPECT_THAT(log.LinesAt("error"),
                ::testing::ElementsAre(HasSubstr("[ground (MeshCollider)] left out of the "
                                                 "physics: _meshIndex: expected a mesh of "
                                                 "models/shapes.gltf, 0 to 1, found 2")));
    EXPECT_EQ(Physics::Raycast(*world, {0.0f, 5.0f, 0.0f}, -kUp), std::nullopt);
    // The component stays on its object and can still be asked for its body, though it has no
    // shape in the physics.
    EXPECT_EQ(scene.Child(0).GetComponent<MeshCollider>()->AttachedRigidbody(), nullptr);
}

} // namespace
} // namespace rl::test
