// The debug build's UI in a real window (under Xvfb; skipped without a display): F3 shows the FPS
// overlay over the picture's top left corner and hides it again, and F4 opens the developer menu,
// whose panels are drawn while it is open and until they are removed.

#ifdef RIDGELINE_DEBUG_UI

#include "engine/debug_ui/debug_ui.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/screenshot.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/windowed_systems.h"
#include "tests/support/test_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace rl::test {
namespace {

class DebugUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        renderer = OpenTestWindow(world, false, error);
        if (!renderer) GTEST_SKIP() << "no window to draw in: " << error;
        ui = world.FindSystem<DebugUi>();
        ASSERT_NE(ui, nullptr) << "a debug build's window has the debug UI";
    }

    void Press(SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    const ImageData& Capture() {
        renderer->RequestCapture();
        world.Step(1.0 / 60.0);
        return *renderer->CapturedFrame();
    }

    // Pixels of the top left corner, where the overlay sits, that are nearly white: its text.
    static int TextPixels(const ImageData& picture) {
        int count = 0;
        for (int y = 8; y < 80; ++y)
            for (int x = 8; x < 160; ++x) {
                const std::array<uint8_t, 4> p = picture.PixelAt(x, y);
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++count;
            }
        return count;
    }

    MemoryKeyValueStore store;
    World world{{&store, nullptr, {}}};
    GlRenderer* renderer = nullptr;
    DebugUi* ui = nullptr;
};

TEST_F(DebugUiTest, F3ShowsAndHidesTheOverlay) {
    EXPECT_EQ(TextPixels(Capture()), 0) << "hidden at first: the sky has no white text";
    Press(SDLK_F3);
    Capture(); // a window that sizes itself to its text shows from its second frame
    const ImageData& shown = Capture();
    EXPECT_TRUE(ui->OverlayShown());
    EXPECT_GT(TextPixels(shown), 100) << "three lines of white text in the corner";
    if (const char* keep = std::getenv("RIDGELINE_KEEP_PICTURES")) {
        std::string error;
        EXPECT_TRUE(SavePng(shown, std::filesystem::path(keep) / "overlay.png", error)) << error;
    }
    Press(SDLK_F3);
    EXPECT_EQ(TextPixels(Capture()), 0) << "and gone again";
}

TEST_F(DebugUiTest, PanelsAreDrawnWhileTheMenuIsOpenUntilRemoved) {
    int drawnA = 0, drawnB = 0;
    IDeveloperMenu* menu = world.FindSystem<IDeveloperMenu>();
    ASSERT_EQ(menu, ui);
    const int a = menu->AddPanel("A", [&] { ++drawnA; });
    menu->AddPanel("B", [&] { ++drawnB; });
    Capture();
    EXPECT_EQ(drawnA + drawnB, 0) << "the menu is closed";
    Press(SDLK_F4);
    Capture();
    Capture();
    EXPECT_TRUE(menu->MenuOpen());
    EXPECT_EQ(drawnA, 2);
    EXPECT_EQ(drawnB, 2);
    menu->RemovePanel(a);
    menu->RemovePanel(a);
    Capture();
    EXPECT_EQ(drawnA, 2);
    EXPECT_EQ(drawnB, 3);
    Press(SDLK_F4);
    Capture();
    EXPECT_EQ(drawnB, 3) << "closed again";
}

} // namespace
} // namespace rl::test

#endif
