// UI model views in a real window (under Xvfb in CI; skipped without a display), with OpenGL 3.3 and
// OpenGL ES 3.0: a box on the Ui layer is drawn in its cells, faded by a group and clipped by a mask,
// and not where it stands in the scene; with no cell shown nothing of it is drawn.
// RIDGELINE_KEEP_PICTURES=FOLDER keeps the picture there, for a person to look at.

#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/model_view.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/ui/ui_gl_world.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace rl::test {
namespace {

class ModelViewGlTest : public UiGlWorld {
protected:
    GameObject& Make(const char* name, GameObject* parent, const std::function<void(GameObject&)>& build) {
        return world.CreateHierarchy(*world.ActiveScene(), name, build, parent);
    }
    // An element of `size` whose bottom-left corner is at `at` of its parent.
    GameObject& Element(GameObject& parent, glm::vec2 at, glm::vec2 size,
                        const std::function<void(GameObject&)>& more) {
        return Make("Element", &parent, [&](GameObject& object) {
            object.AddComponent<ui::RectTransform>([&](ui::RectTransform& r) {
                r.SetAnchors({0, 0}, {0, 0});
                r.SetPivot({0, 0});
                r.SetAnchoredPosition(at);
                r.SetSizeDelta(size);
            });
            more(object);
        });
    }
};

TEST_P(ModelViewGlTest, TheBoxIsDrawnInItsCellsFadedAndClippedAndNotInTheScene) {
    // A red box at the origin, where the default view looks; the views' cameras look at it from 5 m.
    GameObject& box = Make("Box", nullptr, [](GameObject& object) {
        MaterialValues& material = object.AddComponent<MeshRenderer>().MaterialAt(0);
        material.shader = MaterialShader::Unlit;
        material.color = {1, 0, 0, 1};
    });
    GameObject& canvas = Make("Canvas", nullptr, [](GameObject& object) {
        object.AddComponent<ui::RectTransform>();
        object.AddComponent<ui::Canvas>([](ui::Canvas& c) { c.SetReferenceResolution({480, 270}); });
    });
    const auto view = [&](GameObject& object) {
        object.AddComponent<ui::UiModelView>().SetTarget(RefTo(box));
    };
    // Canvas units are pixels, y up: the cells' centres are at pixels (80, 190), (240, 190), (400, 190).
    Element(canvas, {20, 20}, {120, 120}, view);
    GameObject& faded = Element(canvas, {180, 20}, {120, 120}, [](GameObject& object) {
        object.AddComponent<ui::CanvasGroup>([](ui::CanvasGroup& g) { g.SetAlpha(0.5f); });
    });
    Element(faded, {0, 0}, {120, 120}, view);
    // The mask's right edge runs down the third cell's middle.
    GameObject& mask =
        Element(canvas, {340, 20}, {60, 120}, [](GameObject& o) { o.AddComponent<ui::RectMask>(); });
    Element(mask, {0, 0}, {120, 120}, view);

    const ImageData& shot = Shoot("model_view");
    ASSERT_EQ(shot.width, 480);
    const auto red = [](std::array<int, 3> p) { return p[0] > 240 && p[1] < 15 && p[2] < 15; };
    EXPECT_TRUE(red(Pixel(shot, 80, 190))) << "the first cell's middle";
    // Beside the cells, at the same height, the sky: what the cells are over.
    const std::array<int, 3> sky = Pixel(shot, 160, 190);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(Pixel(shot, 30, 190)[c], Pixel(shot, 10, 190)[c], 2)
            << "around the box the cell is transparent";
    const std::optional<ScreenPoint> standing = WorldToScreen(DefaultCameraView(), {480, 270}, {0, 0, 0});
    ASSERT_TRUE(standing.has_value());
    EXPECT_FALSE(red(Pixel(shot, int(standing->x), int(standing->y))))
        << "the scene's pass does not draw the box";
    const std::array<int, 3> half = Pixel(shot, 240, 190);
    EXPECT_NEAR(half[0], (255 + sky[0]) / 2, 3) << "half faded";
    EXPECT_NEAR(half[1], sky[1] / 2, 3);
    EXPECT_TRUE(red(Pixel(shot, 390, 190))) << "the third cell left of the mask's edge";
    EXPECT_FALSE(red(Pixel(shot, 410, 190))) << "and nothing right of it";

    EXPECT_EQ(renderer->UiDrawCallsLastFrame(), 6u) << "three pictures of one batch, three quads";
    for (std::size_t i = 0; i < canvas.ChildCount(); ++i)
        canvas.Child(i).SetActive(false);
    Shoot("model_view_none");
    EXPECT_EQ(renderer->UiDrawCallsLastFrame(), 0u) << "no cell shown, nothing drawn for them";
}

INSTANTIATE_TEST_SUITE_P(Contexts, ModelViewGlTest, ::testing::Values(false, true), GlContextName);

} // namespace
} // namespace rl::test
