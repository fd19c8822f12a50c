// World-space canvases against the 3D pass in a real window (under Xvfb; skipped without a display):
// a sign behind a box is hidden by it where the box is, one in front is drawn over it, a text
// stands in the world and a billboard bar over the box shows its filled half.
// RIDGELINE_KEEP_PICTURES=FOLDER keeps the picture there, for a person to look at.

#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_atlas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_gl_world.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace rl::test {
namespace {

class WorldCanvasGlTest : public UiGlWorld {
protected:
    void SetUp() override {
        UiGlWorld::SetUp();
        if (IsSkipped()) return;
        ImportAccess::SetData(font, ui::LoadFontFile(RIDGELINE_CONTENT_DIR, "fonts/DejaVuSans-Bold.ttf"));
    }

    // A world-space canvas of `size` units (a centimetre each) at `position`, with `more` on it.
    GameObject& Sign(glm::vec3 position, glm::vec2 size, bool billboard,
                     const std::function<void(GameObject&)>& more) {
        return world.CreateHierarchy(*world.ActiveScene(), "Sign", [&](GameObject& object) {
            object.SetPosition(position);
            object.AddComponent<ui::RectTransform>([&](ui::RectTransform& r) { r.SetSizeDelta(size); });
            object.AddComponent<ui::Canvas>([&](ui::Canvas& c) {
                c.SetRenderMode(ui::CanvasRenderMode::WorldSpace);
                c.SetBillboard(billboard);
            });
            more(object);
        });
    }
    GameObject& Child(GameObject& parent, const std::function<void(GameObject&)>& more) {
        return world.CreateHierarchy(
            *world.ActiveScene(), "Child",
            [&](GameObject& object) {
                object.AddComponent<ui::RectTransform>([](ui::RectTransform& r) {
                    r.SetAnchors({0, 0}, {1, 1});
                    r.SetSizeDelta({0, 0});
                });
                more(object);
            },
            &parent);
    }

    std::array<int, 3> At(const ImageData& shot, glm::vec3 point) const {
        const std::optional<ScreenPoint> screen =
            WorldToScreen(renderer->View(), {480, 270}, {point.x, point.y, point.z});
        EXPECT_TRUE(screen.has_value());
        if (!screen) return {};
        const std::array<uint8_t, 4> p = shot.PixelAt(int(screen->x), int(screen->y));
        return {p[0], p[1], p[2]};
    }

    rl::Font& font = world.CreateAsset<rl::Font>("fonts/DejaVuSans-Bold.ttf");
};

const auto kColour = [](Color color) {
    return [color](GameObject& object) {
        object.AddComponent<ui::Image>([color](ui::Image& i) { i.SetColor(color); });
    };
};

TEST_P(WorldCanvasGlTest, TheBoxHidesTheSignBehindItAndNotTheOneInFront) {
    // A blue box of 2 m at the origin, where the default view looks.
    world.CreateHierarchy(*world.ActiveScene(), "Box", [](GameObject& object) {
        MeshRenderer& box = object.AddComponent<MeshRenderer>();
        box.SetPrimitive({PrimitiveKind::Box, {2, 2, 2}});
        box.MaterialAt(0).shader = MaterialShader::Unlit;
        box.MaterialAt(0).color = {0, 0, 1, 1};
    });
    Sign({0, 0, 3}, {400, 200}, false, kColour({0, 1, 0, 1}));
    Sign({0, -0.4f, -2.5f}, {40, 40}, false, kColour({1, 1, 0, 1}));
    Sign({-1.5f, 3.5f, -8}, {120, 80}, false, [&](GameObject& sign) {
        Child(sign, [&](GameObject& label) {
            label.AddComponent<ui::Text>([&](ui::Text& t) {
                t.SetFont(RefTo(font));
                t.SetText("42");
                t.SetFontSize(60);
                t.SetAlignment(ui::HorizontalAlignment::Center, ui::VerticalAlignment::Middle);
            });
        });
    });
    // A 2 m bar over the box, half full, turned to the camera whatever its object's turn.
    GameObject& bar = Sign({0, 1.6f, 0}, {200, 20}, true, kColour({0.1f, 0.1f, 0.1f, 1}));
    bar.SetRotation(glm::angleAxis(0.7f, glm::vec3(0, 1, 0)));
    Child(bar, [](GameObject& fill) {
        fill.AddComponent<ui::Image>([](ui::Image& i) {
            i.SetColor({1, 0, 0, 1});
            i.SetFillMethod(ui::FillMethod::Horizontal);
            i.SetFillAmount(0.5f);
        });
    });

    const ImageData& shot = Shoot("world_canvas");
    using Rgb = std::array<int, 3>;
    EXPECT_EQ(At(shot, {0.3f, 0.8f, -1}), (Rgb{0, 0, 255})) << "the box's face, over the sign behind it";
    EXPECT_EQ(At(shot, {1.8f, 0, 3}), (Rgb{0, 255, 0})) << "the sign beside the box";
    EXPECT_EQ(At(shot, {0, -0.4f, -2.5f}), (Rgb{255, 255, 0})) << "the sign in front of the box";
    // The camera's right, as the billboard's: the bar's left quarter filled, its right quarter not.
    const glm::vec3 right{1, 0, 0};
    EXPECT_EQ(At(shot, glm::vec3(0, 1.6f, 0) - 0.5f * right), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(shot, glm::vec3(0, 1.6f, 0) + 0.5f * right), (Rgb{26, 26, 26}));
    // The text: white glyphs within its sign's rectangle on screen.
    const std::optional<ScreenPoint> low = WorldToScreen(renderer->View(), {480, 270}, {-2.1f, 3.1f, -8});
    const std::optional<ScreenPoint> high = WorldToScreen(renderer->View(), {480, 270}, {-0.9f, 3.9f, -8});
    ASSERT_TRUE(low && high);
    int white = 0;
    for (int y = int(high->y); y <= int(low->y); ++y)
        for (int x = int(low->x); x <= int(high->x); ++x) {
            const std::array<uint8_t, 4> p = shot.PixelAt(x, y);
            white += p[0] > 230 && p[1] > 230 && p[2] > 230;
        }
    EXPECT_GT(white, 30) << "the world-space text's glyphs";
}

INSTANTIATE_TEST_SUITE_P(Contexts, WorldCanvasGlTest, ::testing::Values(false, true), GlContextName);

} // namespace
} // namespace rl::test
