// World-to-screen projection: where UI markers go over 3D points, which must be where the renderer
// draws those points (its matrices), and nowhere for what is behind the camera.

#include "engine/core/errors.h"
#include "engine/render/camera_projection.h"
#include "engine/render/headless_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <optional>

namespace rl::test {
namespace {

// Copied by name because glm's four-value constructor takes w first while Quat lists x, y, z, w;
// mixing the two orders would scramble the rotation.
Quat ToQuat(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}

// The angles turn about X, Y and Z, in radians by the time glm sees them. The near and far planes
// keep CameraView's defaults, which the near-plane case relies on.
CameraView ViewAt(Vec3 position, glm::vec3 eulerDegrees, float fov = 60.0f) {
    CameraView view;
    view.pose = {position, ToQuat(glm::quat(glm::radians(eulerDegrees)))};
    view.verticalFovDegrees = fov;
    return view;
}

TEST(CameraViewTest, PointsLandWhereTheRenderersMatricesDrawThem) {
    const Viewport screen{1280.0f, 720.0f};
    const struct {
        const char* what;
        CameraView view;
        Vec3 point;
        // Empty does not mean hidden: the point past the right edge has no entry, yet it still
        // projects. Whether a place must exist is decided below from clip.w.
        std::optional<ScreenPoint> expected; // where it lands, where the case pins it down
    } cases[] = {
        {"straight ahead is the centre", ViewAt({0, 0, 0}, {0, 0, 0}), {0, 0, 10}, ScreenPoint{640, 360, 10}},
        {"far to the right is past the right edge", ViewAt({0, 0, 0}, {0, 0, 0}), {20, 0, 10}, std::nullopt},
        {"up is towards the top edge", ViewAt({0, 0, 0}, {0, 0, 0}), {0, 2, 10}, std::nullopt},
        {"at the top edge of a 90 degree view",
         ViewAt({0, 0, 0}, {0, 0, 0}, 90.0f),
         {0, 5, 5},
         ScreenPoint{640, 0, 5}},
        {"turned right (+90 about Y) the camera looks along +X",
         ViewAt({0, 0, 0}, {0, 90, 0}),
         {7, 0, 0},
         ScreenPoint{640, 360, 7}},
        {"pitched down (+90 about X) it looks down",
         ViewAt({0, 10, 0}, {90, 0, 0}),
         {0, 0, 0},
         ScreenPoint{640, 360, 10}},
        {"behind the camera", ViewAt({0, 0, 0}, {0, 0, 0}), {0, 0, -5}, std::nullopt},
        {"nearer than the near plane", ViewAt({0, 0, 0}, {0, 0, 0}), {0, 0, 0.05f}, std::nullopt},
        {"from the default view, the origin is below the centre",
         DefaultCameraView(),
         {0, 0, 0},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ScreenPoint> at = WorldToScreen(c.view, screen, c.point);
        // The renderer's matrices, for the same point.
        const glm::vec4 clip = ProjectionMatrix(c.view, screen.width / screen.height) * ViewMatrix(c.view) *
                               glm::vec4(c.point.x, c.point.y, c.point.z, 1.0f);
        // With a perspective matrix clip.w is the depth along the view direction: 10 for a point
        // 10 m ahead, -5 for one 5 m behind. One comparison with the near plane therefore covers
        // both kinds of point that have no place.
        const bool drawn = clip.w >= c.view.nearPlane;
        ASSERT_EQ(at.has_value(), drawn);
        if (!at) continue;
        EXPECT_NEAR(at->x, (clip.x / clip.w + 1.0f) * 0.5f * screen.width, 0.01f);
        // Clip space grows upwards and pixels grow downwards, hence the flip. In the 90 degree
        // view the point 5 up and 5 ahead has clip.y / clip.w = 1, which gives y = 0, the top
        // edge.
        EXPECT_NEAR(at->y, (1.0f - clip.y / clip.w) * 0.5f * screen.height, 0.01f);
        EXPECT_NEAR(at->depth, clip.w, 1e-4f);
        if (c.expected) {
            EXPECT_NEAR(at->x, c.expected->x, 0.01f);
            EXPECT_NEAR(at->y, c.expected->y, 0.01f);
            EXPECT_NEAR(at->depth, c.expected->depth, 1e-4f);
        }
    }
    // Per metre of depth half the view is tan(30) * 16 / 9 = 1.026 wide and the point lies at 2,
    // so x is about (2 / 1.026 + 1) * 640 = 1887. A point off to the side keeps its coordinates.
    const ScreenPoint right = *WorldToScreen(ViewAt({0, 0, 0}, {0, 0, 0}), screen, {20, 0, 10});
    EXPECT_GT(right.x, screen.width)
        << "63 degrees to the right is past the edge of a 16:9 view 60 degrees high";
    EXPECT_LT(WorldToScreen(ViewAt({0, 0, 0}, {0, 0, 0}), screen, {0, 2, 10})->y, 360.0f);
    EXPECT_GT(WorldToScreen(DefaultCameraView(), screen, {0, 0, 0})->y, 360.0f);
    EXPECT_FALSE(WorldToScreen(DefaultCameraView(), {0, 0}, {0, 0, 0})) << "no viewport, no place";
}

TEST(CameraViewTest, TheRendererRefusesViewsItCannotDraw) {
    HeadlessRenderer renderer;
    EXPECT_EQ(renderer.View(), DefaultCameraView()) << "the default until the rig sets one";
    CameraView good = ViewAt({1, 2, 3}, {10, 20, 0});
    // A length of 2 divides down to the unit rotation expected below.
    good.pose.rotation = {0, 0, 0, 2}; // any length: normalised
    renderer.SetCameraView(good);
    EXPECT_EQ(renderer.View().pose.rotation, (Quat{0, 0, 0, 1}));

    const struct {
        const char* what;
        // Each entry breaks one field of a fresh default view, so a missing exception points at
        // the check for that field.
        void (*spoil)(CameraView&);
    } cases[] = {
        {"no field of view", [](CameraView& v) { v.verticalFovDegrees = 0.5f; }},
        {"a field of view past a half turn", [](CameraView& v) { v.verticalFovDegrees = 180.0f; }},
        {"the near plane at the eye", [](CameraView& v) { v.nearPlane = 0.0f; }},
        {"the far plane before the near", [](CameraView& v) { v.farPlane = v.nearPlane; }},
        {"an endless far plane", [](CameraView& v) { v.farPlane = INFINITY; }},
        {"a position of NaN", [](CameraView& v) { v.pose.position.y = std::nanf(""); }},
        {"the zero rotation",
         [](CameraView& v) {
             // Length zero cannot be scaled to one, unlike the length of 2 above.
             v.pose.rotation = {0, 0, 0, 0};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CameraView bad = DefaultCameraView();
        c.spoil(bad);
        EXPECT_THROW(renderer.SetCameraView(bad), ArgumentError);
        // A refused view must leave the stored one untouched, so this is still the position set
        // before the loop.
        EXPECT_EQ(renderer.View().pose.position, good.pose.position) << "the view before stays";
    }
}

} // namespace
} // namespace rl::test
