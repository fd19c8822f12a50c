// The game's own clip, as tools/video/make_tutorial_clip wrote it into content/videos: it plays in
// real time from its first frame to its last, each one shown, and ends once.

#include "engine/core/clock.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/video/video_system.h"

#include <gtest/gtest.h>

#include <memory>

namespace rl::test {
namespace {

TEST(TutorialClipTest, TheDrivingTutorialPlaysEveryFrameToItsEnd) {
    ManualClock clock;
    MemoryKeyValueStore store;
    World world({&store, &clock, RIDGELINE_CONTENT_DIR});
    VideoSystem& video = world.AddSystem(std::make_unique<VideoSystem>(world));
    world.TimeScales().Request("test", 0.0); // a tutorial plays over a frozen game
    const VideoHandle clip = video.Open("videos/tutorial_drive.mkv", VideoTime::Real, false);
    int ended = 0;
    video.SetEndedHandler(clip, [&] { ++ended; });
    video.Play(clip);
    video.WaitUntilLoaded(clip);
    ASSERT_EQ(video.State(clip), VideoState::Playing) << video.Error(clip);
    EXPECT_DOUBLE_EQ(video.Duration(clip), 3.0);

    world.Tick();
    const VideoFrame first = video.Frame(clip);
    EXPECT_EQ(first.width, 160);
    EXPECT_EQ(first.height, 90);
    EXPECT_EQ(first.rgba.size(), 160u * 90u * 4u);
    // Three seconds and a little at 60 frames a second show each of its 90 frames once.
    for (int tick = 0; tick < 200; ++tick) {
        clock.Advance(1.0 / 60.0);
        world.Tick();
    }
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(video.State(clip), VideoState::Ended);
    EXPECT_EQ(video.Frame(clip).version, 90u);
}

} // namespace
} // namespace rl::test
