// The game's tutorial clip on a screen in the OpenGL renderer (under Xvfb; skipped without a
// display): the picture shows the clip's frame, not the material's plain colour, and each new frame
// of the clip goes to the GPU once however many frames the game draws; the same clip in a UI image.

#include "engine/render/gl_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screenshot.h"
#include "engine/render/video_texture.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/video/video_system.h"
#include "engine/windowed_systems.h"
#include "tests/game/frame/entities/designer_field.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace rl::test {
namespace {

constexpr double kStep = 1.0 / 60.0;

int Difference(const std::array<uint8_t, 4>& a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// A 480 x 270 window on the game's content, with OpenGL ES (true) or OpenGL.
class GlVideoTextureTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        std::string error;
        renderer = OpenTestWindow(world, GetParam(), error);
        if (!renderer) GTEST_SKIP() << "no window to draw in: " << error;
    }

    MemoryKeyValueStore store;
    World world{{&store, nullptr, RIDGELINE_CONTENT_DIR}};
    GlRenderer* renderer = nullptr;
};

TEST_P(GlVideoTextureTest, TheTutorialClipPlaysOnAScreenUploadedOncePerClipFrame) {
    const bool gles = GetParam();
    CameraView view;
    view.pose.position = {0.0f, 0.0f,
                          -1.2f}; // looking along +Z at the screen, which fills most of the picture
    renderer->SetCameraView(view);

    // Unlit white: a screen whose texture is not drawn shows as that plain colour.
    Material& plain = world.CreateAsset<Material>("screen");
    plain.shader = MaterialShader::Unlit;
    VideoTexture* screen = nullptr;
    world.CreateHierarchy(*world.ActiveScene(), "Screen", [&](GameObject& object) {
        object.AddComponent<MeshRenderer>([&](MeshRenderer& r) {
            r.SetPrimitive({PrimitiveKind::Box, {1.6f, 0.9f, 0.02f}});
            r.SetMaterials({RefTo(plain)});
        });
        screen = &object.AddComponent<VideoTexture>(
            [](VideoTexture& v) { SetDesignerField(v, "_clip", std::string("videos/tutorial_drive.mkv")); });
    });
    world.FindSystem<VideoSystem>()->WaitUntilLoaded(screen->Clip());

    std::set<uint64_t> versionsDrawn;
    const int frames = 40;
    for (int frame = 0; frame < frames; ++frame) {
        if (frame + 1 == frames) renderer->RequestCapture();
        world.Step(kStep);
        versionsDrawn.insert(renderer->TextureVersion(screen->Texture()));
    }
    ASSERT_EQ(screen->State(), VideoState::Playing);
    EXPECT_EQ(renderer->FilledTextureUploads(), versionsDrawn.size()) << "one upload per clip frame";
    EXPECT_GT(versionsDrawn.size(), 3u) << "the clip moved on";
    EXPECT_LT(versionsDrawn.size(), std::size_t(frames))
        << "the clip has fewer frames a second than the game";

    const ImageData& picture = *renderer->CapturedFrame();
    const VideoFrame shown = world.FindSystem<IVideo>()->Frame(screen->Clip());
    const std::array<uint8_t, 4> centre = picture.PixelAt(picture.width / 2, picture.height / 2);
    const uint8_t white[3] = {255, 255, 255};
    EXPECT_GT(Difference(centre, white), 60) << "the screen shows more than its material's plain colour";
    const std::size_t middle =
        (std::size_t(shown.height / 2) * std::size_t(shown.width) + std::size_t(shown.width / 2)) * 4;
    EXPECT_LT(Difference(centre, &shown.rgba[middle]), 40) << "its middle is the middle of the clip's frame";
    // For a person to look at: RIDGELINE_KEEP_PICTURES=FOLDER keeps the pictures there.
    if (const char* keep = std::getenv("RIDGELINE_KEEP_PICTURES")) {
        std::string saveError;
        EXPECT_TRUE(SavePng(picture, std::filesystem::path(keep) / (gles ? "video_gles.png" : "video_gl.png"),
                            saveError))
            << saveError;
    }
}

TEST_P(GlVideoTextureTest, TheTutorialClipPlaysInAUiImage) {
    const bool gles = GetParam();

    // The clip on an object of its own, no mesh anywhere; the UI image, 320 x 180 in the middle.
    VideoTexture* video = nullptr;
    world.CreateHierarchy(*world.ActiveScene(), "Player", [&](GameObject& object) {
        video = &object.AddComponent<VideoTexture>(
            [](VideoTexture& v) { SetDesignerField(v, "_clip", std::string("videos/tutorial_drive.mkv")); });
    });
    GameObject& canvas = world.CreateHierarchy(*world.ActiveScene(), "Canvas", [](GameObject& object) {
        object.AddComponent<ui::RectTransform>();
        object.AddComponent<ui::Canvas>([](ui::Canvas& c) { c.SetReferenceResolution({480, 270}); });
    });
    world.CreateHierarchy(
        *world.ActiveScene(), "Tutorial",
        [&](GameObject& object) {
            object.AddComponent<ui::RectTransform>([](ui::RectTransform& r) { r.SetSizeDelta({320, 180}); });
            object.AddComponent<ui::RawImage>([&](ui::RawImage& i) { i.SetVideo(RefTo(*video)); });
        },
        &canvas);
    world.FindSystem<VideoSystem>()->WaitUntilLoaded(video->Clip());

    const int frames = 40;
    for (int frame = 0; frame < frames; ++frame) {
        if (frame + 1 == frames) renderer->RequestCapture();
        world.Step(kStep);
    }
    ASSERT_EQ(video->State(), VideoState::Playing);
    ASSERT_TRUE(renderer->CapturedFrame().has_value());
    const ImageData& picture = *renderer->CapturedFrame();
    const VideoFrame shown = world.FindSystem<IVideo>()->Frame(video->Clip());
    ASSERT_FALSE(shown.rgba.empty());
    // The image's middle is the clip's middle, a quarter in from its left edge the clip's.
    for (const float across : {0.5f, 0.25f}) {
        const std::array<uint8_t, 4> at = picture.PixelAt(80 + int(320 * across), picture.height / 2);
        const std::size_t texel = (std::size_t(shown.height / 2) * std::size_t(shown.width) +
                                   std::size_t(float(shown.width) * across)) *
                                  4;
        EXPECT_LT(Difference(at, &shown.rgba[texel]), 40) << across << " across";
    }
    if (const char* keep = std::getenv("RIDGELINE_KEEP_PICTURES")) {
        std::string saveError;
        EXPECT_TRUE(SavePng(picture,
                            std::filesystem::path(keep) / (gles ? "video_ui_gles.png" : "video_ui_gl.png"),
                            saveError))
            << saveError;
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, GlVideoTextureTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "OpenGLES30" : "OpenGL33");
                         });

} // namespace
} // namespace rl::test
