// A RawImage draws a texture by handle: a VideoTexture's, so that a clip plays in the UI, or one
// that code fills; the UI draw list names the texture, and its picture moves on with the clip.

#include "engine/render/video_texture.h"
#include "engine/ui/raw_image.h"
#include "engine/video/video_system.h"
#include "tests/engine/ui/widget_world.h"
#include "tests/engine/video/video_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace rl::test {
namespace {

class RawImageTest : public WidgetWorld {
protected:
    // The texture of the one quad drawn.
    UiTexture DrawnTexture() {
        const UiDrawList& list = renderer->LastUi();
        EXPECT_EQ(list.quads.size(), 1u);
        return list.quads.empty() ? UiTexture{} : list.quads.front().texture;
    }
};

TEST_F(RawImageTest, AVideosClipPlaysInTheUi) {
    WriteTestClip(folder.Root(), "videos/tutorial.mkv", TestClip(8)); // a second, 8 pictures
    Load(ElementJson("Player", 0, 0, 10, 10, R"({"type": "VideoTexture", "id": "video", "fields": {
                         "_clip": "videos/tutorial.mkv"}})") +
         ", " +
         ElementJson("Screen", 100, 100, 320, 180,
                     R"({"type": "RawImage", "fields": {"_video": {"ref": "video"}}})"));
    const VideoTexture& video = Find<VideoTexture>("Player");
    world.FindSystem<VideoSystem>()->WaitUntilLoaded(video.Clip());
    ASSERT_FALSE(video.Texture().IsNull());

    std::set<uint64_t> versions;
    for (int frame = 0; frame < 45; ++frame) {
        Frames(1);
        const UiTexture drawn = DrawnTexture();
        ASSERT_EQ(drawn.filled, video.Texture()) << "frame " << frame;
        EXPECT_EQ(drawn.image, nullptr);
        versions.insert(renderer->TextureVersion(drawn.filled));
    }
    versions.erase(0); // before the first picture
    EXPECT_GE(versions.size(), 5u) << "the picture moved on with the clip";

    world.Destroy(video.GetGameObject());
    Frames(2); // it goes at the end of the first

    EXPECT_TRUE(DrawnTexture().filled.IsNull()) << "the video gone, its texture is no longer named";
}

TEST_F(RawImageTest, ATextureCodeFillsIsDrawnByItsHandleTintedByTheColour) {
    Load(ElementJson("Screen", 100, 100, 320, 180,
                     R"({"type": "RawImage", "fields": {"_color": "#FF0000"}})"));
    auto& image = Find<ui::RawImage>("Screen");
    const TextureHandle texture = renderer->CreateTexture();
    image.SetTexture(texture);
    Frames(1);
    EXPECT_EQ(DrawnTexture().filled, texture);
    EXPECT_EQ(renderer->LastUi().quads.front().color, glm::vec4(1, 0, 0, 1));
    renderer->DestroyTexture(texture);
}

} // namespace
} // namespace rl::test
