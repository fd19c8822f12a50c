// World-to-screen projection: where points land for views placed and turned in several ways, in
// viewports of several shapes and places, and which points land nowhere.

#include "engine/camera/world_to_screen.h"
#include "engine/core/pose_conversions.h"
#include "engine/scene/game_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace rl {
namespace {

CameraView ViewFrom(glm::vec3 position, glm::quat rotation, float fov) {
    CameraView view;
    view.pose = ToPose(position, rotation);
    view.verticalFovDegrees = fov;
    return view;
}

TEST(WorldToScreenTest, PointsLandWhereTheViewAndViewportPutThem) {
    const glm::quat ahead(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::quat right = glm::angleAxis(glm::radians(90.0f), kUp); // looking along +X
    const Viewport wide{0, 0, 800, 400};
    // At depth d the top edge is at d * edge. The wide viewport is twice as wide as high, so its
    // right edge is at 2 * d * edge, which is 20 * edge at depth 10.
    const float edge = std::tan(glm::radians(30.0f)); // half the height at 1 m, for 60 degrees
    struct Case {
        const char* what;
        CameraView view;
        Viewport viewport;
        glm::vec3 point;
        // Empty when the point lands nowhere. A point in front of the camera but outside the
        // viewport still has a pixel, which may be negative.
        std::optional<ScreenPoint> expected;
    };
    // Pixel y grows downwards from the top. A point at -5 * edge and depth 10 is half of the
    // half-height below the centre: 200 + 0.5 * 200 = 300. At -40 * edge it is two half-widths to
    // the left: 400 - 2 * 400 = -400. With a 90 degree lens the half-height at depth 10 is 10, so
    // a height of 5 gives 200 - 0.5 * 200 = 100. A viewport's own corner is added last: 100 + 400
    // = 500.
    const std::vector<Case> cases = {
        {"straight ahead is the centre",
         ViewFrom({0, 0, 0}, ahead, 60),
         wide,
         {0, 0, 10},
         ScreenPoint{{400, 200}, 10}},
        {"the top of the field of view is the top edge",
         ViewFrom({0, 0, 0}, ahead, 60),
         wide,
         {0, 10 * edge, 10},
         ScreenPoint{{400, 0}, 10}},
        {"below is further down the screen",
         ViewFrom({0, 0, 0}, ahead, 60),
         wide,
         {0, -5 * edge, 10},
         ScreenPoint{{400, 300}, 10}},
        {"the right edge is the height times the aspect",
         ViewFrom({0, 0, 0}, ahead, 60),
         wide,
         {20 * edge, 0, 10},
         ScreenPoint{{800, 200}, 10}},
        {"past the left edge is off the viewport",
         ViewFrom({0, 0, 0}, ahead, 60),
         wide,
         {-40 * edge, 0, 10},
         ScreenPoint{{-400, 200}, 10}},
        {"a moved camera", ViewFrom({5, 2, -3}, ahead, 60), wide, {5, 2, 7}, ScreenPoint{{400, 200}, 10}},
        {"a turned camera: its right is the world's back",
         ViewFrom({0, 0, 0}, right, 60),
         wide,
         {4, 0, -4 * 2 * edge},
         ScreenPoint{{800, 200}, 4}},
        {"a wider lens brings a point in",
         ViewFrom({0, 0, 0}, ahead, 90),
         Viewport{0, 0, 400, 400},
         {0, 5, 10},
         ScreenPoint{{200, 100}, 10}},
        {"a viewport away from the corner",
         ViewFrom({0, 0, 0}, ahead, 60),
         Viewport{100, 50, 800, 400},
         {0, 0, 3},
         ScreenPoint{{500, 250}, 3}},
        {"behind the camera", ViewFrom({0, 0, 0}, ahead, 60), wide, {0, 0, -1}, std::nullopt},
        {"level with the camera", ViewFrom({0, 0, 0}, ahead, 60), wide, {3, 0, 0}, std::nullopt},
        {"a viewport without area",
         ViewFrom({0, 0, 0}, ahead, 60),
         Viewport{0, 0, 800, 0},
         {0, 0, 10},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ScreenPoint> got = WorldToScreen(c.view, c.viewport, c.point);
        // This has to be an ASSERT: it ends the test on a mismatch, so below the check for an
        // empty result both optionals are known to hold a value and can be dereferenced.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got) continue;
        EXPECT_NEAR(got->pixel.x, c.expected->pixel.x, 1e-2f);
        EXPECT_NEAR(got->pixel.y, c.expected->pixel.y, 1e-2f);
        EXPECT_NEAR(got->depth, c.expected->depth, 1e-4f);
    }
}

} // namespace
} // namespace rl
