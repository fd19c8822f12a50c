// What the GPU renderer leaves out: spheres wholly outside a view, and the spheres it puts around
// meshes placed, turned and stretched in the world.

#include "engine/render/camera_projection.h"
#include "engine/render/culling.h"
#include "engine/render/primitive_mesh.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace rl::test {
namespace {

TEST(CullingTest, OnlySpheresWhollyOutsideTheViewAreLeftOut) {
    // From the origin along +Z, 90 degrees high and as wide: the right edge is the plane x = z.
    CameraView view;
    view.verticalFovDegrees = 90.0f;
    const Frustum frustum = FrustumOf(ProjectionMatrix(view, 1.0f) * ViewMatrix(view));
    const struct {
        const char* what;
        BoundingSphere sphere;
        bool seen;
    } cases[] = {
        {"ahead", {{0, 0, 10}, 1}, true},
        {"behind", {{0, 0, -10}, 1}, false},
        {"its centre 0.42 m past the right edge, its radius 0.5", {{10.6f, 0, 10}, 0.5f}, true},
        {"its centre 0.57 m past the right edge", {{10.8f, 0, 10}, 0.5f}, false},
        {"above the top edge", {{0, 12, 10}, 1}, false},
        {"reaching into the near plane from behind", {{0, 0, -0.5f}, 1}, true},
        {"past the far plane", {{0, 0, 1010}, 5}, false},
        {"around the camera", {{0, 0, 0}, 2000}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MayBeSeen(frustum, c.sphere), c.seen) << c.what;
}

TEST(CullingTest, AMeshsSphereFollowsItsPlacementAndItsLargestStretch) {
    const BoundingSphere box = BoundsOf(GeneratePrimitive(PrimitiveKind::Box, {1, 1, 1}).vertices);
    EXPECT_EQ(box.centre, glm::vec3(0.0f));
    EXPECT_NEAR(box.radius, std::sqrt(3.0f) / 2.0f, 1e-5f) << "to the corners";
    const BoundingSphere ramp = BoundsOf(GeneratePrimitive(PrimitiveKind::Ramp, {4, 1, 6}).vertices);
    EXPECT_NEAR(ramp.radius, std::sqrt(4.0f + 0.25f + 9.0f), 1e-4f);

    const glm::mat4 placed =
        glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), {5, 1, 20}), 0.7f, {0, 1, 0}), {8, 3, 0.5f});
    const BoundingSphere wall = Transformed(box, placed);
    EXPECT_LT(glm::distance(wall.centre, glm::vec3(5, 1, 20)), 1e-4f);
    EXPECT_NEAR(wall.radius, 8.0f * std::sqrt(3.0f) / 2.0f, 1e-4f) << "a sphere around the longest side";
}

} // namespace
} // namespace rl::test
