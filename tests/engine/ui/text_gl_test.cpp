// Text drawn by the OpenGL renderer in a window: white glyphs over a dark panel, where the layout
// put them and nowhere else. Skips without a display (run under xvfb-run).

#include "engine/render/gl_renderer.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_atlases.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/windowed_systems.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

namespace rl::test {
namespace {

class TextGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        renderer = OpenTestWindow(world, false, error);
        if (!renderer) GTEST_SKIP() << "no window to draw in: " << error;
        ImportAccess::SetData(font, ui::LoadFontFile(RIDGELINE_CONTENT_DIR, "fonts/DejaVuSans-Bold.ttf"));
    }

    MemoryKeyValueStore store;
    World world{{&store, nullptr, {}}};
    GlRenderer* renderer = nullptr;
    rl::Font& font = world.CreateAsset<rl::Font>("fonts/DejaVuSans-Bold.ttf");
};

TEST_F(TextGlTest, WhiteTextOverADarkPanelIsDrawnWhereItsLayoutSays) {
    ui::Text* text = nullptr;
    world.CreateHierarchy(*world.ActiveScene(), "Canvas", [&](GameObject& canvas) {
        canvas.AddComponent<ui::RectTransform>();
        canvas.AddComponent<ui::Canvas>([](ui::Canvas& c) {
            c.SetReferenceResolution({480, 270});
            c.SetMatchWidthOrHeight(0);
        });
        canvas.AddComponent<ui::Image>([](ui::Image& i) { i.SetColor({0.1f, 0.12f, 0.2f, 1}); });
        world.CreateHierarchy(
            *world.ActiveScene(), "Label",
            [&](GameObject& label) {
                label.AddComponent<ui::RectTransform>([](ui::RectTransform& r) {
                    r.SetAnchors({0, 0}, {1, 1});
                    r.SetSizeDelta({-40, -40}); // 20 px in from every edge
                });
                text = &label.AddComponent<ui::Text>([&](ui::Text& t) {
                    t.SetFont(RefTo(font));
                    t.SetText("Ridgeline\nLevel 3  42%");
                    t.SetFontSize(40);
                    t.SetAlignment(ui::HorizontalAlignment::Center, ui::VerticalAlignment::Middle);
                });
            },
            &canvas);
    });
    // The second frame draws from the texture the first uploaded: the atlas's own pixels are gone.
    world.Step(1.0 / 60.0);
    const ui::FontAtlas& atlas =
        world.FindSystem<ui::FontAtlases>()->Cache().Get(font.SharedData(), text->LastLayout().size);
    EXPECT_TRUE(atlas.coverage->pixels.empty()) << "the GPU holds the only copy";
    renderer->RequestCapture();
    world.Step(1.0 / 60.0);
    ASSERT_TRUE(renderer->CapturedFrame());
    const ImageData& frame = *renderer->CapturedFrame();
    ASSERT_EQ(frame.width, 480);

    // The layout's extent, centred in the 440 x 230 box 20 px in.
    const ui::TextLayout& layout = text->LastLayout();
    ASSERT_EQ(layout.lines, 2);
    const glm::vec2 box(440, 230);
    const glm::vec2 min = glm::vec2(20, 20) + (box - layout.extent) * 0.5f;
    const glm::vec2 max = min + layout.extent;
    int inside = 0, strayOutside = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const auto pixel = frame.PixelAt(x, y);
            const bool bright = pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200;
            // A pixel's slack for the glyphs' bitmaps, which reach past their advances.
            const bool near = x >= min.x - 4 && x <= max.x + 4 && y >= min.y - 4 && y <= max.y + 4;
            if (bright) ++(near ? inside : strayOutside);
            if (!near) {
                ASSERT_NEAR(pixel[0], 0.1f * 255, 2) << x << ", " << y << ": the panel";
                ASSERT_NEAR(pixel[2], 0.2f * 255, 2) << x << ", " << y;
            }
        }
    EXPECT_GT(inside, 800) << "the glyphs' strokes";
    EXPECT_EQ(strayOutside, 0);
}

} // namespace
} // namespace rl::test
