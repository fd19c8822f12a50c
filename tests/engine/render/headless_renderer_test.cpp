// The headless renderer counts what the game draws, frame by frame, and refuses what a real one
// would: a mesh that is not one, and a mesh used after it was destroyed.

#include "engine/core/errors.h"
#include "engine/core/type_builder.h"
#include "engine/render/headless_renderer.h"
#include "engine/scene/component.h"
#include "tests/support/world_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::HasSubstr;

// Exercises the renderer of a headless world through the IRenderer interface and reads the results
// back from the HeadlessRenderer found in the same world. Draws come from a component's LateUpdate
// or straight from a test, and the next world.Step gathers them into the last frame's counts, so a
// test steps before it reads them. Stale or empty handles and malformed geometry are expected to
// end in ArgumentError without changing the counts.
constexpr std::array<Vec3, 4> kQuad{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}};
// Two triangles that share the diagonal from corner 0 to corner 2, which is why one draw of the
// quad counts as 2 triangles.
constexpr std::array<uint32_t, 6> kQuadTriangles{0, 1, 2, 0, 2, 3};

// Draws its mesh every frame, where game code would: in LateUpdate, once things have moved.
class MeshDrawer final : public Component {
public:
    // Must be set before the first step, because DrawMesh throws on a default handle.
    MeshHandle mesh;

protected:
    void LateUpdate() override { GetWorld().FindSystem<IRenderer>()->DrawMesh(mesh, Pose{}); }
};

class HeadlessRendererTest : public WorldTest {
protected:
    static void SetUpTestSuite() {
        DefineType<MeshDrawer>("HeadlessRendererTest.MeshDrawer").Base<Component>();
    }

    void SetUp() override {
        ASSERT_NE(world.FindSystem<IRenderer>(), nullptr) << "a headless world has a renderer";
        counts = world.FindSystem<HeadlessRenderer>();
        ASSERT_NE(counts, nullptr);
    }

    IRenderer& Renderer() { return *world.FindSystem<IRenderer>(); }
    MeshHandle Quad() { return Renderer().CreateMesh(kQuad, kQuadTriangles); }

    HeadlessRenderer* counts = nullptr;
};

TEST_F(HeadlessRendererTest, DrawsCountInTheFrameTheyWereMadeForOnly) {
    MeshDrawer* drawer = nullptr;
    Build("Ramp", [&](GameObject& object) {
        drawer = &object.AddComponent<MeshDrawer>();
        drawer->mesh = Quad();
    });

    world.Step(1.0 / 60.0);
    EXPECT_EQ(counts->DrawsLastFrame(), 1u);
    EXPECT_EQ(counts->TrianglesLastFrame(), 2u);
    world.Step(1.0 / 60.0);
    EXPECT_EQ(counts->DrawsLastFrame(), 1u) << "each frame counts its own draws";

    Renderer().DrawMesh(drawer->mesh, Pose{}); // between frames: drawn in the next one
    world.Step(1.0 / 60.0);
    // One draw made by hand before the step plus one from the component's LateUpdate.
    EXPECT_EQ(counts->DrawsLastFrame(), 2u);

    drawer->SetEnabled(false);
    world.Step(1.0 / 60.0);
    EXPECT_EQ(counts->DrawsLastFrame(), 0u);
    EXPECT_EQ(counts->TrianglesLastFrame(), 0u);
    // The step that drew nothing still counts as a frame, so four steps give four.
    EXPECT_EQ(counts->FramesRendered(), 4u);
}

TEST_F(HeadlessRendererTest, AMeshIsRefusedOnceDestroyedEvenWhenItsSlotIsReused) {
    const MeshHandle old = Quad();
    Renderer().DestroyMesh(old);
    // Made right after the destroy so that it can take the freed slot; the two handles must still
    // differ, or the old one would draw the new mesh.
    const MeshHandle current = Quad();
    EXPECT_NE(current, old);

    EXPECT_THROW(Renderer().DrawMesh(old, Pose{}), ArgumentError);
    EXPECT_THROW(Renderer().DrawMesh(MeshHandle{}, Pose{}), ArgumentError);
    Renderer().DestroyMesh(old); // harmless, and leaves the mesh in its slot alone
    Renderer().DestroyMesh(MeshHandle{});
    // Had the second destroy of the old handle hit the reused slot, this would be 0.
    EXPECT_EQ(counts->MeshCount(), 1u);
    Renderer().DrawMesh(current, Pose{});
    world.Step(1.0 / 60.0);
    EXPECT_EQ(counts->DrawsLastFrame(), 1u) << "refused draws are not counted";
}

TEST_F(HeadlessRendererTest, WhatIsNotATriangleMeshIsRefused) {
    struct Case {
        const char* what;
        std::vector<Vec3> positions;
        std::vector<uint32_t> triangles;
        const char* message;
    };
    const std::vector<Vec3> quad(kQuad.begin(), kQuad.end());
    const Case cases[] = {
        {"no positions", {}, {0, 1, 2}, "needs positions and triangles"},
        {"no triangles", quad, {}, "needs positions and triangles"},
        {"a partial triangle", quad, {0, 1, 2, 0}, "4 indices do not make whole triangles"},
        {"an index one past the end", quad, {0, 1, 4}, "index 4 is past the 4 positions"},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.what);
        // Caught by hand rather than with EXPECT_THROW because the message is checked as well as
        // the type.
        try {
            Renderer().CreateMesh(bad.positions, bad.triangles);
            ADD_FAILURE() << "made a mesh";
        } catch (const ArgumentError& e) {
            EXPECT_THAT(e.what(), HasSubstr(bad.message));
        }
    }
    // A refused mesh must leave nothing behind, not even a half-made entry.
    EXPECT_EQ(counts->MeshCount(), 0u);
}

} // namespace
} // namespace rl::test
