// Playing clips on the world's clock: the picture is the frame the clip's time has reached, the
// ended event comes once at the clip's duration, pausing holds, stopping rewinds, looping goes on
// without an ended event, and game time freezes with the game where real time does not.

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "tests/engine/video/video_fixture.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace rl::test {
namespace {

// Writes a real one-second clip for each test, plays it through the video system on the fixture's
// manual clock, and compares state, position, shown frame and picture version between ticks. The
// tick that follows Play shows the clip where it stands and counts no time, so N ticks after Play
// give (N - 1) / 16 s, and the 17th ends the clip. Frame n is due at n / 8 s, which makes the
// expected frame the position times 8, rounded down. Sixteenths add up exactly in a double, so
// positions are compared with plain equality. A picture's version tells a held picture from one
// shown anew.
TEST_F(VideoTest, AClipEndsOnceAtItsDuration) {
    WriteClip("videos/second.mkv", kFramesPerSecond); // 8 frames: 1 s
    const VideoHandle clip = OpenLoaded("videos/second.mkv");
    int ended = 0;
    // The handler looks the state up itself, which fixes the order: the clip is already Ended when
    // its handler is called.
    video.SetEndedHandler(clip, [&] {
        ++ended;
        EXPECT_EQ(video.State(clip), VideoState::Ended);
    });
    EXPECT_EQ(video.Duration(clip), 1.0);
    video.Play(clip);
    Tick(kTick);
    EXPECT_EQ(video.Position(clip), 0.0) << "the frame a clip starts in shows its start";

    // These 15 ticks bring the clip to 15/16 = 0.9375 s, one tick short of the end. The count is
    // checked on each of them, so that an event that comes early is caught at the tick that sent
    // it.
    for (int tick = 1; tick < 16; ++tick) {
        Tick(kTick);
        ASSERT_EQ(ended, 0) << "at " << video.Position(clip) << " s";
    }
    EXPECT_EQ(video.State(clip), VideoState::Playing);
    Tick(kTick);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(video.Position(clip), 1.0);
    // At 1.0 s the sum would give frame 8, which the clip does not have; the picture stays at
    // frame 7, whose red is 75.
    EXPECT_EQ(ShownFrame(clip), 7);

    // Read after the end, so that showing the same last frame again would count as a change too,
    // though the pixels would be equal.
    const uint64_t version = video.Frame(clip).version;
    for (int tick = 0; tick < 8; ++tick)
        Tick(kTick);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(video.State(clip), VideoState::Ended);
    EXPECT_EQ(video.Position(clip), 1.0);
    EXPECT_EQ(video.Frame(clip).version, version) << "an ended clip keeps its last picture";
}

TEST_F(VideoTest, ThePictureIsTheFrameTheClockHasReached) {
    WriteClip("videos/second.mkv", kFramesPerSecond);
    // Real time: a long frame's game time loses the fixed steps the world drops.
    const VideoHandle clip = OpenLoaded("videos/second.mkv", VideoTime::Real);
    // The zero-length tick in OpenLoaded has already shown frame 0, without Play. That is the
    // clip's first picture, hence version 1.
    const VideoFrame first = video.Frame(clip);
    EXPECT_EQ(first.width, 16);
    EXPECT_EQ(first.height, 8);
    EXPECT_EQ(first.rgba.size(), 16u * 8u * 4u);
    EXPECT_EQ(first.version, 1u);
    EXPECT_EQ(ShownFrame(clip), 0);
    // Every pixel as it was drawn (FFV1 keeps RGB), alpha opaque.
    for (std::size_t at = 0; at < first.rgba.size(); at += 4) {
        EXPECT_EQ(first.rgba[at + 1], 200);
        // The cast wraps at 256 just as it does in the clip writer. The picture is 512 bytes, so
        // blue runs through its values twice: the pixel at byte 256 has blue 0 again.
        EXPECT_EQ(first.rgba[at + 2], uint8_t(at));
        EXPECT_EQ(first.rgba[at + 3], 255);
    }

    video.Play(clip);
    // One tick each: how far the clock moves, then where the clip must be, what it shows, and
    // whether that took a new picture. The rows build on each other, so a row put in shifts the
    // positions of those after it.
    struct Step {
        double delta;
        double position;
        int frame;
        bool newPicture;
    };
    // For example, 0.125 + 0.3125 = 0.4375 s, and 0.4375 * 8 = 3.5 gives frame 3; the last row
    // reaches 0.5 + 0.3125 = 0.8125 s, and 6.5 gives frame 6.
    const Step steps[] = {
        {kTick, 0.0, 0, false},    // the frame it starts in
        {kTick, 0.0625, 0, false}, // frame 1 is due at 0.125
        {kTick, 0.125, 1, true},
        {0.3125, 0.4375, 3, true}, // frame 2 is passed over: one picture, the latest
        {0.0, 0.4375, 3, false},   // a frame that takes no time
        {kTick, 0.5, 4, true},
        {0.25 + kTick, 0.8125, 6, true}, // a long frame
    };
    for (const Step& step : steps) {
        // The version counts pictures shown, not frames passed: going from frame 1 to frame 3 adds
        // one, and a tick within the same frame adds nothing.
        const uint64_t before = video.Frame(clip).version;
        Tick(step.delta);
        SCOPED_TRACE("at " + std::to_string(step.position) + " s");
        EXPECT_EQ(video.Position(clip), step.position);
        EXPECT_EQ(ShownFrame(clip), step.frame);
        EXPECT_EQ(video.Frame(clip).version, before + (step.newPicture ? 1 : 0));
    }
}

TEST_F(VideoTest, GameTimeFreezesWithTheGameAndRealTimePlaysOn) {
    WriteClip("videos/second.mkv", kFramesPerSecond);
    struct Case {
        VideoTime time;
        double timeScale;
        double position; // after four ticks
    };
    // Four ticks are 0.25 s on the clock. Game time at scale 0.5 makes 0.125 s of them and at
    // scale 0 none, while real time gives 0.25 s at each scale.
    const Case cases[] = {
        {VideoTime::Game, 1.0, 0.25}, {VideoTime::Game, 0.5, 0.125}, {VideoTime::Game, 0.0, 0.0},
        {VideoTime::Real, 1.0, 0.25}, {VideoTime::Real, 0.5, 0.25},  {VideoTime::Real, 0.0, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.time == VideoTime::Game ? "game time at scale " : "real time at scale ") +
                     std::to_string(c.timeScale));
        // Set before the clip is opened, so the first picture must come in at scale 0 as well:
        // ShownFrame would give -1 without one.
        world.TimeScales().Request("test", c.timeScale);
        const VideoHandle clip = OpenLoaded("videos/second.mkv", c.time);
        video.Play(clip);
        // Uses up the tick that counts no time, so that the four after it count in full.
        Tick(kTick);
        for (int tick = 0; tick < 4; ++tick)
            Tick(kTick);
        EXPECT_EQ(video.Position(clip), c.position);
        EXPECT_EQ(ShownFrame(clip), int(c.position * kFramesPerSecond));
        // Each case opens a clip of its own; closed here, it does not play on under the next
        // case's scale.
        video.Close(clip);
    }
}

TEST_F(VideoTest, PauseHoldsTheClipAndItsPicture) {
    WriteClip("videos/second.mkv", kFramesPerSecond);
    const VideoHandle clip = OpenLoaded("videos/second.mkv");
    video.Play(clip);
    // The first of the six counts nothing and the other five give 5/16 = 0.3125 s, in the middle
    // of frame 2, since 0.3125 * 8 = 2.5.
    for (int tick = 0; tick < 6; ++tick)
        Tick(kTick);
    ASSERT_EQ(video.Position(clip), 0.3125);

    video.Pause(clip);
    const uint64_t version = video.Frame(clip).version;
    for (int tick = 0; tick < 8; ++tick)
        Tick(kTick);
    EXPECT_EQ(video.State(clip), VideoState::Paused);
    EXPECT_EQ(video.Position(clip), 0.3125);
    EXPECT_EQ(ShownFrame(clip), 2);
    EXPECT_EQ(video.Frame(clip).version, version);

    // Resuming follows the same rule as starting: one tick without time, then 0.375 s, which is
    // exactly when frame 3 is due.
    video.Play(clip);
    Tick(kTick);
    EXPECT_EQ(video.Position(clip), 0.3125) << "the frame it resumes in shows where it was";
    Tick(kTick);
    EXPECT_EQ(video.Position(clip), 0.375);
    EXPECT_EQ(ShownFrame(clip), 3);
}

TEST_F(VideoTest, StopGoesBackToTheFirstFrameAndHoldsThere) {
    WriteClip("videos/second.mkv", kFramesPerSecond);
    const VideoHandle clip = OpenLoaded("videos/second.mkv");
    // OpenLoaded has shown frame 0 already, so a Stop here must not bring the same picture again
    // as a new one.
    const uint64_t atStart = video.Frame(clip).version;
    video.Stop(clip);
    Tick(kTick);
    EXPECT_EQ(video.Frame(clip).version, atStart) << "a clip at its first frame has nothing to rewind";

    video.Play(clip);
    // Ten of the eleven count: 10/16 = 0.625 s, and 0.625 * 8 = 5.
    for (int tick = 0; tick < 11; ++tick)
        Tick(kTick);
    ASSERT_EQ(ShownFrame(clip), 5);

    video.Stop(clip);
    EXPECT_EQ(video.State(clip), VideoState::Stopped);
    EXPECT_EQ(video.Position(clip), 0.0);
    // Stop sets state and position at once, but the picture goes back only in the next tick. The
    // version is therefore read between the two and must go up by exactly one, however long the
    // clip then stays stopped.
    const uint64_t stopped = video.Frame(clip).version;
    Tick(kTick);
    EXPECT_EQ(ShownFrame(clip), 0);
    EXPECT_EQ(video.Frame(clip).version, stopped + 1);
    for (int tick = 0; tick < 4; ++tick)
        Tick(kTick);
    EXPECT_EQ(video.Position(clip), 0.0);
    EXPECT_EQ(video.Frame(clip).version, stopped + 1);

    video.Play(clip);
    for (int tick = 0; tick < 3; ++tick)
        Tick(kTick);
    EXPECT_EQ(video.Position(clip), 0.125);
    EXPECT_EQ(ShownFrame(clip), 1);
}

TEST_F(VideoTest, ALoopingClipStartsAgainWithoutAnEndedEvent) {
    WriteClip("videos/second.mkv", kFramesPerSecond);
    // Real time, so that the long tick further down counts in full.
    const VideoHandle clip = OpenLoaded("videos/second.mkv", VideoTime::Real, true);
    int ended = 0;
    video.SetEndedHandler(clip, [&] { ++ended; });
    video.Play(clip);
    Tick(kTick);
    for (int tick = 0; tick < 44; ++tick) // 2.75 s: twice round and three quarters again
        Tick(kTick);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(video.State(clip), VideoState::Playing);
    EXPECT_EQ(video.Position(clip), 0.75);
    EXPECT_EQ(ShownFrame(clip), 6);

    // A frame longer than the time to the end carries what is past it into the next round.
    Tick(0.3125);
    EXPECT_EQ(video.Position(clip), 0.0625);
    EXPECT_EQ(ShownFrame(clip), 0);

    // Told to stop looping, it ends at the end of this round.
    video.SetLooping(clip, false);
    // From 0.0625 s, 14 ticks reach 0.9375 s, still inside the round; the 15th reaches 1.0 s, and
    // the clip ends there instead of going round.
    for (int tick = 0; tick < 14; ++tick)
        Tick(kTick);
    EXPECT_EQ(ended, 0);
    Tick(kTick);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(video.State(clip), VideoState::Ended);
}

TEST_F(VideoTest, PlayAfterTheEndStartsFromTheFirstFrame) {
    WriteClip("videos/second.mkv", kFramesPerSecond);
    const VideoHandle clip = OpenLoaded("videos/second.mkv");
    int ended = 0;
    video.SetEndedHandler(clip, [&] { ++ended; });
    video.Play(clip);
    for (int tick = 0; tick < 17; ++tick)
        Tick(kTick);
    ASSERT_EQ(ended, 1);

    // Play on an ended clip rewinds it. The handler set before the first round stays in place, so
    // the second end brings the count to 2.
    video.Play(clip);
    EXPECT_EQ(video.State(clip), VideoState::Playing);
    Tick(kTick);
    EXPECT_EQ(video.Position(clip), 0.0);
    EXPECT_EQ(ShownFrame(clip), 0);
    for (int tick = 0; tick < 16; ++tick)
        Tick(kTick);
    EXPECT_EQ(ended, 2);
}

TEST_F(VideoTest, WhatIsAskedWhileLoadingHappensOnceTheClipIsIn) {
    WriteClip("videos/second.mkv", kFramesPerSecond);
    struct Case {
        const char* asked;
        // Pointers to members let one loop make different calls in a fixed order; null leaves the
        // call out.
        void (VideoSystem::*first)(VideoHandle);
        void (VideoSystem::*then)(VideoHandle); // null: only the first
        VideoState state;
    };
    const Case cases[] = {
        {"nothing", nullptr, nullptr, VideoState::Stopped},
        {"Play", &VideoSystem::Play, nullptr, VideoState::Playing},
        {"Play, then Pause", &VideoSystem::Play, &VideoSystem::Pause, VideoState::Paused},
        {"Pause alone", &VideoSystem::Pause, nullptr, VideoState::Stopped},
        {"Play, then Stop", &VideoSystem::Play, &VideoSystem::Stop, VideoState::Stopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        const VideoHandle clip = video.Open("videos/second.mkv", VideoTime::Game, false);
        EXPECT_EQ(video.State(clip), VideoState::Loading);
        // The inner parentheses are needed: a call binds tighter than .*, so without them the line
        // would not compile.
        if (c.first) (video.*c.first)(clip);
        if (c.then) (video.*c.then)(clip);
        // The requests are kept rather than carried out: until the file is in, the state stays
        // Loading and there is no picture and no duration.
        EXPECT_EQ(video.State(clip), VideoState::Loading);
        EXPECT_EQ(video.Frame(clip).version, 0u);
        EXPECT_TRUE(video.Frame(clip).rgba.empty());
        EXPECT_EQ(video.Duration(clip), 0.0);

        // The worker reads the file; the clip comes in at the start of a frame.
        for (int frame = 0; frame < 10000 && video.State(clip) == VideoState::Loading; ++frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The clock moves on while the file is read, yet the position is 0 once the clip is
            // in: time spent loading is not played. The loop has an upper bound, so a clip that
            // never loads fails the state check below instead of hanging the run.
            Tick(kTick);
        }
        EXPECT_EQ(video.State(clip), c.state);
        EXPECT_EQ(video.Position(clip), 0.0) << "the frame it comes in shows its start";
        EXPECT_EQ(ShownFrame(clip), 0);
        Tick(kTick);
        EXPECT_EQ(video.Position(clip), c.state == VideoState::Playing ? kTick : 0.0);
        video.Close(clip);
    }
}

TEST_F(VideoTest, ClipsOfOneFilePlayApartAndHandlesEndWithClose) {
    WriteClip("videos/second.mkv", kFramesPerSecond);
    const VideoHandle playing = OpenLoaded("videos/second.mkv");
    const VideoHandle held = OpenLoaded("videos/second.mkv");
    EXPECT_EQ(video.ClipCount(), 2u);
    video.Play(playing);
    // Four of the five ticks count: 0.25 s, frame 2. The other clip was never played and keeps
    // frame 0, although both read the same file.
    for (int tick = 0; tick < 5; ++tick)
        Tick(kTick);
    EXPECT_EQ(ShownFrame(playing), 2);
    EXPECT_EQ(ShownFrame(held), 0);

    // Close accepts a handle that is already closed or was never opened and does nothing; the
    // other calls below throw for the same handles.
    video.Close(playing);
    video.Close(playing);
    video.Close(VideoHandle{});
    EXPECT_EQ(video.ClipCount(), 1u);
    EXPECT_EQ(video.State(held), VideoState::Stopped);
    for (VideoHandle stale : {playing, VideoHandle{}}) {
        EXPECT_THROW(video.Play(stale), ArgumentError);
        EXPECT_THROW(video.Pause(stale), ArgumentError);
        EXPECT_THROW(video.Stop(stale), ArgumentError);
        EXPECT_THROW(video.SetLooping(stale, true), ArgumentError);
        EXPECT_THROW(video.SetEndedHandler(stale, {}), ArgumentError);
        EXPECT_THROW((void)video.State(stale), ArgumentError);
        EXPECT_THROW((void)video.Position(stale), ArgumentError);
        EXPECT_THROW((void)video.Duration(stale), ArgumentError);
        EXPECT_THROW((void)video.Error(stale), ArgumentError);
        EXPECT_THROW((void)video.Frame(stale), ArgumentError);
        EXPECT_THROW(video.WaitUntilLoaded(stale), ArgumentError);
    }
    EXPECT_THROW(video.Open("", VideoTime::Game, false), ArgumentError);

    // A clip closed while its file is read is forgotten, and so is one the world ends with.
    LogCapture log;
    video.Close(video.Open("videos/second.mkv", VideoTime::Game, false));
    video.Open("videos/second.mkv", VideoTime::Game, false);
    Tick(kTick);
    // The two are `held` and the clip just opened; the one closed while loading is no longer
    // counted.
    EXPECT_EQ(video.ClipCount(), 2u);
    EXPECT_TRUE(log.Lines().empty()) << testing::PrintToString(log.Lines());
}

TEST_F(VideoTest, EndedHandlersThatThrowOrCloseTheirClipLeaveTheOthersPlaying) {
    WriteClip("videos/second.mkv", kFramesPerSecond);
    const VideoHandle throws = OpenLoaded("videos/second.mkv");
    const VideoHandle closes = OpenLoaded("videos/second.mkv");
    const VideoHandle counts = OpenLoaded("videos/second.mkv");
    VideoHandle opened;
    int ended = 0;
    video.SetEndedHandler(throws, [] { throw std::runtime_error("the tutorial screen is gone"); });
    // Closes the clip from inside its own event and opens another, so the system's clips change
    // while it is still handling this tick's endings.
    video.SetEndedHandler(closes, [&] {
        video.Close(closes);
        opened = video.Open("videos/second.mkv", VideoTime::Game, false);
    });
    video.SetEndedHandler(counts, [&] { ++ended; });
    for (VideoHandle clip : {throws, closes, counts})
        video.Play(clip);

    LogCapture log;
    // Started together, the three clips end in the same tick, the 17th, so one handler's throw or
    // close could disturb the others if it were let through.
    for (int tick = 0; tick < 17; ++tick)
        Tick(kTick);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(log.Contains(
        "error: the ended handler of video videos/second.mkv threw: the tutorial screen is gone"))
        << testing::PrintToString(log.Lines());
    EXPECT_EQ(video.State(throws), VideoState::Ended);
    // Still three: `throws`, `counts` and the clip opened by the handler, which took the place of
    // `closes`. It is still Loading because clips come in at the start of a frame and none has
    // begun since.
    EXPECT_EQ(video.ClipCount(), 3u);
    EXPECT_EQ(video.State(opened), VideoState::Loading);
    // More ticks after the end must not call a handler again, not even the one that threw.
    for (int tick = 0; tick < 8; ++tick)
        Tick(kTick);
    EXPECT_EQ(ended, 1);
}

} // namespace
} // namespace rl::test
