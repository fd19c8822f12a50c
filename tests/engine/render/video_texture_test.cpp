// A VideoTexture plays its clip into a texture that its MeshRenderer's material shows: the texture
// takes each new picture as the world's clock reaches it, holds it while paused, and the clip's end
// is heard once; the renderer refuses pixels that do not make a picture.

#include "engine/core/errors.h"
#include "engine/render/headless_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/video_texture.h"
#include "tests/engine/video/video_fixture.h"
#include "tests/game/frame/entities/designer_field.h"
#include "tests/support/log_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rl::test {
namespace {

// Adds a renderer and a scene to the video fixture. Tests make a screen, advance the clock by
// ticks and compare texture versions, which rise with each new picture, so a change can be seen
// without reading pixels.
class VideoTextureTest : public VideoTest {
protected:
    VideoTextureTest() {
        world.RegisterScene("test", [](Scene&) {});
        world.LoadScene("test");
    }

    // A thin box showing `clip` on its only part, the clip in the renderer's hands once loaded.
    VideoTexture& Screen(const std::string& clip, int materialIndex = 0) {
        // Filled in by the callback below, which has run by the time the clip is waited for.
        VideoTexture* made = nullptr;
        world.CreateHierarchy(*world.ActiveScene(), "Screen", [&](GameObject& object) {
            object.AddComponent<MeshRenderer>([](MeshRenderer& r) {
                r.SetPrimitive({PrimitiveKind::Box, {1.6f, 0.9f, 0.05f}});
            });
            made = &object.AddComponent<VideoTexture>([&](VideoTexture& v) {
                SetDesignerField(v, "_clip", clip);
                SetDesignerField(v, "_materialIndex", materialIndex);
            });
        });
        // Waiting here keeps loading time out of the tests: the pictures seen afterwards depend on
        // the ticks alone.
        video.WaitUntilLoaded(made->Clip());
        return *made;
    }

    // The texture's version after each of `ticks` ticks.
    std::vector<uint64_t> Versions(const VideoTexture& screen, int ticks) {
        std::vector<uint64_t> versions;
        for (int tick = 0; tick < ticks; ++tick) {
            // The tick comes before the reading, so the first entry is the version after one tick,
            // not the starting one.
            Tick(kTick);
            versions.push_back(renderer.TextureVersion(screen.Texture()));
        }
        return versions;
    }

    // The world owns the renderer and this is a reference to it. As a member initialiser it runs
    // before the constructor's body, so the renderer is in place when the scene loads.
    HeadlessRenderer& renderer = world.AddSystem(std::make_unique<HeadlessRenderer>());
};

TEST_F(VideoTextureTest, TheMaterialShowsEachNewPictureAsTheClockReachesIt) {
    WriteClip("videos/second.mkv", kFramesPerSecond); // 8 frames, each two ticks long
    VideoTexture& screen = Screen("videos/second.mkv");
    // A tick of no length draws a frame without moving the clock, so the first picture can be
    // checked at time 0.
    Tick(0.0);
    ASSERT_EQ(screen.State(), VideoState::Playing) << "_playOnAwake is on unless designer data says not";
    const std::vector<DrawBatch>& batches = renderer.LastFrame().batches;
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].key.texture.filled, screen.Texture()) << "the box's material shows the texture";
    EXPECT_EQ(renderer.TextureVersion(screen.Texture()), video.Frame(screen.Clip()).version);
    EXPECT_EQ(ShownFrame(screen.Clip()), 0);

    const std::vector<uint64_t> playing = Versions(screen, 6);
    // Frame 0 has version 1 and lasts two ticks, so the first tick still shows it, the second
    // reaches frame 1 (version 2) and the sixth reaches frame 3 (version 4).
    EXPECT_EQ(playing, (std::vector<uint64_t>{1, 2, 2, 3, 3, 4})) << "a new picture every other tick";
    EXPECT_EQ(renderer.TextureVersion(screen.Texture()), video.Frame(screen.Clip()).version);

    screen.Pause();
    EXPECT_EQ(Versions(screen, 6), std::vector<uint64_t>(6, 4)) << "paused, the picture holds";
    screen.Play();
    // Playing resumes from tick 6, as the pause did not count. Frame 4 comes at tick 8, so after
    // three more ticks the version is 5.
    EXPECT_EQ(Versions(screen, 3).back(), 5u) << "and moves on once played again";

    screen.Stop();
    const std::vector<uint64_t> stopped = Versions(screen, 4);
    EXPECT_EQ(screen.State(), VideoState::Stopped);
    EXPECT_EQ(ShownFrame(screen.Clip()), 0) << "stopped at the first frame";
    // Versions do not go back with the clip: returning to frame 0 uploads it as version 6, one
    // past the 5 before it.
    EXPECT_EQ(stopped, std::vector<uint64_t>(4, 6)) << "which is shown once, and held";
}

TEST_F(VideoTextureTest, TheEndedEventFiresOnceAndTheLastPictureStays) {
    WriteClip("videos/second.mkv", kFramesPerSecond);
    VideoTexture& screen = Screen("videos/second.mkv");
    int ended = 0;
    screen.SetEndedHandler([&] { ++ended; });
    // The clip is over after 16 ticks, 8 frames of two. The other 32 would expose an event that
    // fires again or a clip that loops.
    const std::vector<uint64_t> versions = Versions(screen, 48); // three times the clip's length
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(screen.State(), VideoState::Ended);
    EXPECT_EQ(ShownFrame(screen.Clip()), 7);
    // Entry 20 is the 21st tick, already past the end.
    EXPECT_EQ(versions.back(), versions[20]) << "the last picture stays once the clip is over";

    world.Destroy(screen.GetGameObject());
    // The counts are read only after another tick, and screen must not be used once its object is
    // destroyed.
    Tick(kTick);
    EXPECT_EQ(renderer.TextureCount(), 0u) << "the texture goes with the component";
    EXPECT_EQ(video.ClipCount(), 0u) << "and so does its clip";
}

TEST_F(VideoTextureTest, APartTheRendererDoesNotHaveIsLoggedOnceNamingTheField) {
    WriteClip("videos/second.mkv", kFramesPerSecond);
    // Capturing starts before the screen is made, so an error logged while it is being set up is
    // counted too.
    LogCapture log;
    // Part 3 does not exist on a box with a single part.
    VideoTexture& screen = Screen("videos/second.mkv", 3);
    // Several ticks, so that an error repeated every frame would give more than one line.
    Versions(screen, 4);
    EXPECT_EQ(renderer.LastFrame().batches.at(0).key.texture.filled, TextureHandle{});
    const std::vector<std::string> errors = log.LinesAt("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ::testing::HasSubstr("_materialIndex"));
    EXPECT_THAT(errors[0], ::testing::HasSubstr("Screen"));
    EXPECT_GT(renderer.TextureVersion(screen.Texture()), 0u)
        << "the texture is filled all the same, for the UI";
}

// A picture needs positive sides and exactly width x height x 4 bytes. The row with no width has a
// matching count of 0 bytes, so only a check of the sides can refuse it; the 1 x 2 row needs 8
// bytes and is given 16.
TEST_F(VideoTextureTest, TheRendererRefusesPixelsThatMakeNoPicture) {
    const TextureHandle texture = renderer.CreateTexture();
    const std::vector<uint8_t> pixels(2 * 2 * 4, 255);
    struct Case {
        const char* name;
        int width, height;
        std::size_t bytes;
    };
    const Case cases[] = {{"no width", 0, 2, 0},
                          {"negative height", 2, -2, 16},
                          {"too few bytes", 2, 2, 15},
                          {"too many bytes", 1, 2, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(renderer.SetTexturePixels(texture, c.width, c.height, {pixels.data(), c.bytes}, 1),
                     ArgumentError);
        // A refused call leaves the texture as it was, still without a first picture.
        EXPECT_EQ(renderer.TextureVersion(texture), 0u);
    }
    renderer.SetTexturePixels(texture, 2, 2, pixels, 1);
    EXPECT_EQ(renderer.TextureVersion(texture), 1u);
    renderer.DestroyTexture(texture);
    // Destroying a texture twice is allowed, but giving it pixels afterwards throws.
    renderer.DestroyTexture(texture);
    EXPECT_THROW(renderer.SetTexturePixels(texture, 2, 2, pixels, 2), ArgumentError);
}

} // namespace
} // namespace rl::test
