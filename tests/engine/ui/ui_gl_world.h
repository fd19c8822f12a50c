#pragma once
// A world in a real 480 x 270 window for the UI's drawing tests, with OpenGL 3.3 (false) or OpenGL
// ES 3.0 (true) as the test's parameter; skipped without a display (run under xvfb-run).
// RIDGELINE_KEEP_PICTURES=FOLDER keeps the pictures a test takes there, for a person to look at.

#include "engine/render/gl_renderer.h"
#include "engine/render/screenshot.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/windowed_systems.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace rl::test {

class UiGlWorld : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        std::string error;
        renderer = OpenTestWindow(world, GetParam(), error);
        if (!renderer) GTEST_SKIP() << "no window to draw in: " << error;
    }

    // The next frame as shown, kept as `name` (with the context's name) when asked to.
    const ImageData& Shoot(const std::string& name) {
        renderer->RequestCapture();
        world.Step(1.0 / 60.0);
        if (!renderer->CapturedFrame()) throw std::logic_error("no frame was captured");
        const ImageData& shot = *renderer->CapturedFrame();
        if (const char* keep = std::getenv("RIDGELINE_KEEP_PICTURES")) {
            std::string error;
            const std::string file = name + (GetParam() ? "_gles.png" : "_gl.png");
            EXPECT_TRUE(SavePng(shot, std::filesystem::path(keep) / file, error)) << error;
        }
        return shot;
    }

    static std::array<int, 3> Pixel(const ImageData& image, int x, int y) {
        const std::array<uint8_t, 4> p = image.PixelAt(x, y);
        return {p[0], p[1], p[2]};
    }

    MemoryKeyValueStore store;
    World world{{&store, nullptr, {}}};
    GlRenderer* renderer = nullptr;
};

inline std::string GlContextName(const ::testing::TestParamInfo<bool>& param) {
    return param.param ? "OpenGLES30" : "OpenGL33";
}

} // namespace rl::test
