// Clips that cannot be played: a file that is missing, empty, not a video, cut short, damaged or
// of a size no clip may have fails with an error naming it, raises the ended event so that nothing
// waits for it forever, and never takes the game down.

#include "engine/core/errors.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/video/video_decoder.h"
#include "tests/engine/video/video_fixture.h"
#include "tests/support/log_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Plays clips that cannot work and checks how the video system reports each failure. OpenAndPlay
// takes a path through opening, playing, loading and a number of ticks, and returns what can be
// seen from outside: state, error and count of ended events. It leaves the handle in _last, so a
// test can go on to look at the frame and position before closing the clip. The last test does
// without the fixture, since it needs a world that has no content folder.
class VideoErrorTest : public VideoTest {
protected:
    // The clip's state once it is in, its error, and how many ended events it raised.
    struct Outcome {
        VideoState state;
        std::string error;
        int ended;
    };

    Outcome OpenAndPlay(const std::string& path, int ticks) {
        _last = video.Open(path, VideoTime::Game, false);
        _ended = 0;
        // Set before Play and the first tick, so an ended event raised by any tick below is
        // counted.
        video.SetEndedHandler(_last, [this] { ++_ended; });
        video.Play(_last);
        // Loading is waited for here, so the ticks that follow are spent on a clip whose loading
        // has finished, however long that took.
        video.WaitUntilLoaded(_last);
        for (int tick = 0; tick < ticks; ++tick)
            Tick(kTick);
        return {video.State(_last), video.Error(_last), _ended};
    }

    VideoHandle _last;
    int _ended = 0;
};

TEST_F(VideoErrorTest, AFileThatIsNoPlayableClipFailsWithAnErrorNamingIt) {
    const std::vector<uint8_t> clip = ReadBytes(WriteClip("videos/good.mkv", 24));
    tools::ClipSettings huge = TestClip(2);
    // One step past the limit: 4096 + 4 gives the 4100x2 that the table expects in the message.
    // The height of 2 keeps the picture small.
    huge.width = kMaxVideoSide + 4;
    huge.height = 2;
    WriteClip("videos/huge.mkv", huge);
    // A folder with a clip's name: the path exists, yet it holds no bytes to read.
    std::filesystem::create_directories(content.Root() / "videos/folder.mkv");

    struct Case {
        const char* path;
        std::function<void()> make; // null: no file
        const char* says;
    };
    // The huge and folder rows have no make because both were put in place above; the last two
    // rows are refused for the path itself.
    const Case cases[] = {
        {"videos/missing.mkv", nullptr, "no such file"},
        {"videos/empty.mkv", [&] { WriteBytes("videos/empty.mkv", {}); }, "found an empty file"},
        {"videos/text.mkv", [&] { content.Write("videos/text.mkv", "{\"not\": \"a video\"}"); },
         "expected a video file"},
        {"videos/image.mkv",
         [&] {
             WriteBytes("videos/image.mkv", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13});
         },
         "expected a video file"},
        {"videos/header.mkv",
         [&] {
             WriteBytes("videos/header.mkv", {clip.begin(), clip.begin() + 100});
         },
         "expected a video file"},
        {"videos/huge.mkv", nullptr, "expected a picture of 1 to 4096 pixels a side, found 4100x2"},
        {"videos/folder.mkv", nullptr, "cannot be read"},
        {"../outside.mkv", nullptr, "expected a path inside the content folder"},
        {"videos/no_extension", nullptr, "expected a file name with its extension"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.make) c.make();
        // A fresh capture for each row, so the error lines checked below belong to this clip
        // alone.
        LogCapture log;
        const Outcome outcome = OpenAndPlay(c.path, 2);
        EXPECT_EQ(outcome.state, VideoState::Failed);
        EXPECT_THAT(outcome.error, StartsWith(std::string(c.path) + ": "));
        EXPECT_THAT(outcome.error, HasSubstr(c.says));
        EXPECT_EQ(outcome.ended, 1) << "a screen waiting for its clip to finish must hear of it";
        // ElementsAre with one matcher also demands exactly one error line: a failure is logged
        // once, not again on the second tick.
        EXPECT_THAT(log.LinesAt("error"),
                    ElementsAre(StartsWith("error: cannot play video " + outcome.error)));
        EXPECT_TRUE(video.Frame(_last).rgba.empty());
        EXPECT_EQ(video.Frame(_last).version, 0u);

        // Nothing more comes of it, whatever is asked.
        video.Play(_last);
        video.Stop(_last);
        Tick(kTick);
        EXPECT_EQ(video.State(_last), VideoState::Failed);
        video.Close(_last);
    }
    // Failed clips count until they are closed; each row closed its own, so none is left.
    EXPECT_EQ(video.ClipCount(), 0u);
}

TEST_F(VideoErrorTest, AClipCutShortOrDamagedFailsWhereItBreaksKeepingItsLastPicture) {
    const std::vector<uint8_t> clip = ReadBytes(WriteClip("videos/good.mkv", 24)); // 3 s
    struct Case {
        const char* path;
        std::function<std::vector<uint8_t>()> bytes;
        const char* says;
    };
    const Case cases[] = {
        {"videos/cut.mkv", [&] { return std::vector<uint8_t>(clip.begin(), clip.begin() + clip.size() / 2); },
         "the file is cut short or damaged"},
        {"videos/damaged.mkv",
         [&] {
             // A copy, as the other row reads the same good bytes.
             std::vector<uint8_t> damaged = clip;
             // Overwrites the middle fifth, from 2/5 to 3/5 of the file, and keeps its length,
             // start and end. The filler depends only on the index, so every run damages the clip
             // alike: at index 10 it is 381, stored as 125.
             for (std::size_t at = clip.size() * 2 / 5; at < clip.size() * 3 / 5; ++at)
                 damaged[at] = uint8_t(at * 37 + 11);
             return damaged;
         },
         "does not decode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WriteBytes(c.path, c.bytes());
        LogCapture log;
        const Outcome outcome = OpenAndPlay(c.path, 60);
        EXPECT_EQ(outcome.state, VideoState::Failed);
        EXPECT_THAT(outcome.error, StartsWith(std::string(c.path) + ": "));
        EXPECT_THAT(outcome.error, HasSubstr(c.says));
        EXPECT_EQ(outcome.ended, 1);
        EXPECT_THAT(log.LinesAt("error"),
                    ElementsAre(StartsWith("error: cannot play video " + outcome.error)));
        // It broke part of the way in, and shows the last frame it had.
        EXPECT_GT(video.Position(_last), 0.0);
        EXPECT_LT(video.Position(_last), 3.0);
        EXPECT_GT(ShownFrame(_last), 0);
        // Of 24 frames counted from 0 the last is 23, so the picture kept must lie strictly
        // between the first and the last.
        EXPECT_LT(ShownFrame(_last), 23);
        video.Close(_last);
    }
}

TEST(VideoWithoutContentTest, AWorldWithoutAContentFolderFailsEveryClip) {
    MemoryKeyValueStore store;
    // The empty third member stands where the content folder's path would go.
    World world({&store, nullptr, {}});
    VideoSystem& video = world.AddSystem(std::make_unique<VideoSystem>(world));
    const VideoHandle clip = video.Open("videos/tutorial_drive.mkv", VideoTime::Real, false);
    int ended = 0;
    video.SetEndedHandler(clip, [&] { ++ended; });
    // The clip has failed as soon as Open returns, with no Play, wait or step in between.
    EXPECT_EQ(video.State(clip), VideoState::Failed);
    EXPECT_THAT(video.Error(clip), StartsWith("videos/tutorial_drive.mkv: "));
    EXPECT_THAT(video.Error(clip), HasSubstr("no content folder"));
    // The handler could only be set after Open had already failed. Holding the event back until
    // the next step is what lets it still be heard.
    EXPECT_EQ(ended, 0) << "the event is raised in the tween pass";
    world.Step(1.0 / 60.0);
    EXPECT_EQ(ended, 1);
}

} // namespace
} // namespace rl::test
