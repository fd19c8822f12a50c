// The UI in a real window (under Xvfb in CI; skipped without a display), with OpenGL 3.3 and
// OpenGL ES 3.0: elements anchored at the corners are drawn there in their colours, a sprite with
// its texels, the greyscale and shine effects, over the 3D pass; the picture is written out as a PNG.

#include "engine/render/gl_renderer.h"
#include "engine/render/screenshot.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/windowed_systems.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace rl::test {
namespace {

struct Config {
    const char* name;
    bool gles;
};

void PrintTo(const Config& config, std::ostream* out) {
    *out << config.name;
}

class UiGlTest : public ::testing::TestWithParam<Config> {
protected:
    void SetUp() override {
        std::string error;
        renderer = OpenTestWindow(world, GetParam().gles, error);
        if (!renderer) GTEST_SKIP() << "no window to draw in: " << error;
    }

    // An image at the canvas's corner `corner` (0 or 1 on each axis), `size` pixels.
    ui::Image& Corner(GameObject& canvas, glm::vec2 corner, glm::vec2 size, Color color) {
        ui::Image* made = nullptr;
        world.CreateHierarchy(
            *world.ActiveScene(), "Corner",
            [&](GameObject& object) {
                object.AddComponent<ui::RectTransform>([&](ui::RectTransform& r) {
                    r.SetAnchors(corner, corner);
                    r.SetPivot(corner);
                    r.SetSizeDelta(size);
                });
                made = &object.AddComponent<ui::Image>([&](ui::Image& i) { i.SetColor(color); });
            },
            &canvas);
        return *made;
    }

    MemoryKeyValueStore store;
    World world{{&store, nullptr, {}}};
    GlRenderer* renderer = nullptr;
};

std::array<int, 3> Pixel(const ImageData& image, int x, int y) {
    const std::array<uint8_t, 4> p = image.PixelAt(x, y);
    return {p[0], p[1], p[2]};
}

TEST_P(UiGlTest, ImagesAnchoredAtTheCornersAreDrawnThereOverTheScene) {
    GameObject& canvas = world.CreateHierarchy(*world.ActiveScene(), "Canvas", [](GameObject& object) {
        object.AddComponent<ui::RectTransform>();
        object.AddComponent<ui::Canvas>([](ui::Canvas& c) { c.SetReferenceResolution({480, 270}); });
    });
    Corner(canvas, {0, 0}, {60, 40}, {1, 0, 0, 1});
    // A sprite of two texels, blue then green, 80 pixels wide: each texel has 40.
    rl::Image& sprite = world.CreateAsset<rl::Image>("ui/two.png");
    ImportAccess::SetData(
        sprite, std::make_shared<const ImageData>(ImageData{2, 1, {0, 0, 255, 255, 0, 255, 0, 255}}));
    Corner(canvas, {1, 1}, {80, 40}, {1, 1, 1, 1}).SetSprite(RefTo(sprite));
    Corner(canvas, {1, 0}, {40, 40}, {1, 0, 0, 1}).SetGreyscale(true);
    // Dark blue with the shine's band across its middle, at the left edge's middle.
    ui::Image& shining = Corner(canvas, {0, 0.5f}, {100, 20}, {0, 0, 0.5f, 1});
    shining.SetShineStrength(1.0f);
    shining.SetShinePosition(0.5f);
    // Half of white over the red corner's left part.
    Corner(canvas, {0, 0}, {30, 40}, {1, 1, 1, 0.5f});

    renderer->RequestCapture();
    world.Step(1.0 / 60.0);
    ASSERT_TRUE(renderer->CapturedFrame().has_value());
    const ImageData& shot = *renderer->CapturedFrame();
    ASSERT_EQ(shot.width, 480);
    ASSERT_EQ(shot.height, 270);
    TempDir folder;
    std::string error;
    EXPECT_TRUE(SavePng(shot, folder.Path() / "ui.png", error)) << error;

    const struct {
        const char* what;
        int x, y;
        std::array<int, 3> rgb;
        int tolerance;
    } expected[] = {
        {"the red corner, bottom-left", 45, 265, {255, 0, 0}, 0},
        {"its upper edge", 45, 231, {255, 0, 0}, 0},
        {"half white over red", 10, 260, {255, 128, 128}, 2},
        {"the sprite's blue texel, top-right", 410, 20, {0, 0, 255}, 0},
        {"the sprite's green texel", 470, 20, {0, 255, 0}, 0},
        {"red in greyscale, bottom-right", 460, 250, {76, 76, 76}, 2},
        {"the shine's middle", 48, 135, {255, 255, 255}, 3},
        {"beside the shine", 5, 135, {0, 0, 128}, 1},
    };
    for (const auto& e : expected) {
        const std::array<int, 3> at = Pixel(shot, e.x, e.y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(at[c], e.rgb[c], e.tolerance) << e.what << " at (" << e.x << ", " << e.y
                                                      << "): " << at[0] << ", " << at[1] << ", " << at[2];
    }
    // Beside the corners, the scene: nothing of the red.
    for (const auto& [x, y] : {std::pair{45, 225}, std::pair{65, 265}, std::pair{240, 135}}) {
        const std::array<int, 3> at = Pixel(shot, x, y);
        EXPECT_FALSE(at[0] > 200 && at[1] < 50 && at[2] < 50) << "red at (" << x << ", " << y << ")";
    }
    EXPECT_EQ(renderer->UiDrawCallsLastFrame(), 3u) << "plain, the sprite, plain again";
}

TEST_P(UiGlTest, AQuadAtAlphaZeroIsLeftOutAndTheRunsAroundItJoin) {
    GameObject& canvas = world.CreateHierarchy(*world.ActiveScene(), "Canvas", [](GameObject& object) {
        object.AddComponent<ui::RectTransform>();
        object.AddComponent<ui::Canvas>([](ui::Canvas& c) { c.SetReferenceResolution({480, 270}); });
    });
    rl::Image& sprite = world.CreateAsset<rl::Image>("ui/blue.png");
    ImportAccess::SetData(sprite, std::make_shared<const ImageData>(ImageData{1, 1, {0, 0, 255, 255}}));
    Corner(canvas, {0, 0}, {60, 40}, {1, 0, 0, 1});
    // Over the whole screen, as a surface that only takes taps is: it must change no pixel.
    Corner(canvas, {0, 0}, {480, 270}, {1, 1, 1, 0}).SetSprite(RefTo(sprite));
    Corner(canvas, {1, 1}, {60, 40}, {0, 1, 0, 1});
    // Faint, but not invisible: drawn.
    Corner(canvas, {1, 0}, {60, 40}, {1, 1, 1, 0.25f}).SetSprite(RefTo(sprite));

    renderer->RequestCapture();
    world.Step(1.0 / 60.0);
    ASSERT_TRUE(renderer->CapturedFrame().has_value());
    const ImageData& shot = *renderer->CapturedFrame();
    EXPECT_EQ(Pixel(shot, 30, 250), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(Pixel(shot, 450, 20), (std::array<int, 3>{0, 255, 0}));
    // A quarter of the sprite's blue over the scene beside it (the same row: the same sky).
    const std::array<int, 3> beside = Pixel(shot, 400, 250);
    const std::array<int, 3> faint = Pixel(shot, 450, 250);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(faint[c], 0.75 * beside[c] + (c == 2 ? 0.25 * 255 : 0.0), 3) << "channel " << c;
    EXPECT_EQ(renderer->UiDrawCallsLastFrame(), 2u)
        << "the two plain quads in one run, with nothing of the transparent sprite between them";
}

INSTANTIATE_TEST_SUITE_P(Contexts, UiGlTest,
                         ::testing::Values(Config{"OpenGL33", false}, Config{"OpenGLES30", true}),
                         [](const ::testing::TestParamInfo<Config>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace rl::test
