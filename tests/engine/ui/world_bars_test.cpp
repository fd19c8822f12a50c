// Bars that face the camera: a billboard world-space canvas turned to the live view whichever way
// the camera looks, with a filled bar on it; a screen-space element following a point of the world,
// hidden while the point is behind the camera.

#include "engine/ui/world_follower.h"
#include "tests/engine/ui/ui_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <optional>

namespace rl::test {
namespace {

// A camera 10 m from `at`, looking at it from `yawDegrees` about the world's up and `pitchDegrees`
// down.
CameraView LookingAt(glm::vec3 at, float yawDegrees, float pitchDegrees) {
    const glm::quat q = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)) *
                        glm::angleAxis(glm::radians(pitchDegrees), glm::vec3(1, 0, 0));
    const glm::vec3 position = at - q * glm::vec3(0, 0, 10);
    CameraView view;
    view.pose = {{position.x, position.y, position.z}, {q.x, q.y, q.z, q.w}};
    return view;
}

class WorldBarsTest : public UiWorldTest {};

TEST_F(WorldBarsTest, ABillboardCanvasFacesTheCameraFromEveryWayAndItsBarFills) {
    const glm::vec3 over{3, 2, 5};
    GameObject& bar = Build("Bar", [&](GameObject& o) {
        o.SetPosition(over);
        // Turned on its own: a billboard ignores its object's turn.
        o.SetRotation(glm::angleAxis(1.0f, glm::normalize(glm::vec3(1, 1, 0))));
        o.AddComponent<ui::RectTransform>([](ui::RectTransform& r) { r.SetSizeDelta({200, 20}); });
        o.AddComponent<ui::Canvas>([](ui::Canvas& c) {
            c.SetRenderMode(ui::CanvasRenderMode::WorldSpace);
            c.SetBillboard(true);
        });
    });
    const Placement full{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
    ui::Image& fill = *Element(bar, "Fill", full).GetComponent<ui::Image>();
    fill.SetFillMethod(ui::FillMethod::Horizontal);
    fill.SetFillAmount(0.25f);

    for (const auto& [yaw, pitch] : {std::pair{0.0f, 0.0f}, std::pair{90.0f, 20.0f},
                                     std::pair{-135.0f, 45.0f}, std::pair{180.0f, -30.0f}}) {
        SCOPED_TRACE(testing::Message() << "yaw " << yaw << ", pitch " << pitch);
        const CameraView view = LookingAt(over, yaw, pitch);
        renderer->SetCameraView(view);
        Frame();
        ASSERT_EQ(renderer->LastUi().quads.size(), 1u);
        const UiQuad& quad = renderer->LastUi().quads[0];
        // Square on to the screen: 2 m by 0.2 m at 10 m, its left quarter filled, from the centre's left.
        const std::optional<ScreenPoint> centre = WorldToScreen(view, {1280, 720}, {over.x, over.y, over.z});
        ASSERT_TRUE(centre.has_value());
        const float pixelsPerMetre = 720.0f / (2.0f * std::tan(glm::radians(30.0f)) * 10.0f);
        EXPECT_NEAR(quad.corners[0].x, centre->x - pixelsPerMetre, 0.05f);
        EXPECT_NEAR(quad.corners[1].x, centre->x - 0.5f * pixelsPerMetre, 0.05f);
        EXPECT_NEAR(quad.corners[0].y, centre->y + 0.1f * pixelsPerMetre, 0.05f);
        EXPECT_NEAR(quad.corners[2].y, centre->y - 0.1f * pixelsPerMetre, 0.05f);
        EXPECT_NEAR(quad.corners[1].y, quad.corners[0].y, 0.05f);
        EXPECT_NEAR(quad.corners[3].x, quad.corners[0].x, 0.05f);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(quad.depths[k], 10.0f, 1e-3f)
                << "square on, every corner 10 m ahead, for the depth test";
    }

    // Not a billboard, the same canvas seen edge on from the side is a sliver at most.
    bar.SetRotation(glm::quat(1, 0, 0, 0));
    bar.GetComponent<ui::Canvas>()->SetBillboard(false);
    renderer->SetCameraView(LookingAt(over, 90.0f, 0.0f));
    Frame();
    ASSERT_EQ(renderer->LastUi().quads.size(), 1u);
    EXPECT_NEAR(renderer->LastUi().quads[0].corners[0].x, renderer->LastUi().quads[0].corners[1].x, 0.5f);
}

TEST_F(WorldBarsTest, AnElementFollowsAWorldPointAndHidesWhileItIsBehindTheCamera) {
    renderer->SetCameraView(LookingAt({0, 0, 0}, 0.0f, 0.0f));
    GameObject& target = Build("Target", [](GameObject& o) { o.SetPosition({2, 0, 0}); });
    ui::Canvas& canvas = MakeCanvas("Canvas");
    // Anchored at the bottom-left corner, which the follower overrides; pivot at its bottom middle.
    GameObject& marker = Element(canvas, "Marker", {{0, 0}, {0, 0}, {0.5f, 0}, {0, 0}, {40, 20}},
                                 {0.5f, 0, 0, 1}, true, [&](GameObject& o) {
                                     o.AddComponent<ui::WorldPointFollower>([&](ui::WorldPointFollower& f) {
                                         f.SetTarget(RefTo(target));
                                         f.SetWorldOffset({0, 1, 0});
                                     });
                                 });
    GameObject& label =
        Element(marker, "Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {0.9f, 0, 0, 1});

    const struct {
        const char* what;
        glm::vec3 position;
        bool shown;
    } steps[] = {
        {"in front", {2, 0, 0}, true},
        {"moved", {-3, 2, 4}, true},
        {"behind the camera", {0, 0, -15}, false},
        {"beside the camera, nearer than its near plane", {1, 0, -10}, false},
        {"in front again", {0, -1, 1}, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        target.SetPosition(step.position);
        Frame();
        const UiDrawList& list = renderer->LastUi();
        if (!step.shown) {
            EXPECT_TRUE(list.quads.empty()) << "the marker and its label are hidden";
            EXPECT_EQ(ui->Raycast({640, 360}), nullptr);
            continue;
        }
        const glm::vec3 point = step.position + glm::vec3(0, 1, 0);
        const std::optional<ScreenPoint> at =
            WorldToScreen(renderer->View(), {1280, 720}, {point.x, point.y, point.z});
        ASSERT_TRUE(at.has_value());
        ASSERT_EQ(list.quads.size(), 2u);
        // The bottom edge's middle on the point.
        EXPECT_NEAR((list.quads[0].corners[0].x + list.quads[0].corners[1].x) / 2, at->x, 1e-3f);
        EXPECT_NEAR(list.quads[0].corners[0].y, at->y, 1e-3f);
        EXPECT_NEAR(list.quads[0].corners[2].y, at->y - 20, 1e-3f);
        EXPECT_EQ(ui->Raycast({at->x, at->y - 10}), &label);
        EXPECT_EQ(list.quads[0].depths, glm::vec4(0.0f)) << "a screen-space quad no depth hides";
    }

    marker.GetComponent<ui::WorldPointFollower>()->SetTarget({});
    Frame();
    EXPECT_TRUE(renderer->LastUi().quads.empty()) << "no target, nothing to follow";
}

} // namespace
} // namespace rl::test
