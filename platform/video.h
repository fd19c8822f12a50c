#pragma once
// Video clips as the game plays them (the tutorials): a clip from the content folder decoded into
// an RGBA picture that the UI shows, by handle. A clip's time runs on the world's clock, in game
// time (it freezes with the game) or real time (it plays on while the game is frozen, as a
// tutorial over a frozen game does), a frame at a time: nothing moves between frames.
//
// Open reads the file in the background: the clip is Loading until the start of a later frame,
// and Play, Pause and Stop asked for meanwhile take effect once it is in. A clip that cannot be
// played (no such file, not a video, damaged, too large) is Failed, with Error() naming the file
// and saying why; one that turns out damaged while it plays fails there, keeping its last picture.
//
// The picture changes only in the world's tween pass (docs/frame-order.md), and only as far as
// the clip's time has gone: a clip is decoded a frame at a time on the main thread, never ahead of
// its clock by more than one frame.
//
// A clip's handle is the caller's to close (a component's OnDestroy); a clip that ends keeps its
// handle and its last picture. Closing a null handle or one already closed is harmless; every
// other use of one is a bug in the caller and throws ArgumentError (engine/core/errors.h).

#include "platform/handle.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace rl {

using VideoHandle = Handle<struct VideoTag>;

// Which of the world's times a clip follows.
enum class VideoTime : uint8_t {
    Game, // scaled: slows, speeds up and freezes with the game
    Real, // unscaled: plays on while the game is frozen
};

enum class VideoState : uint8_t {
    Loading, // the file is still being read
    Stopped, // at the first frame
    Playing,
    Paused,
    Ended,  // played to its end, not looping: its last picture stays
    Failed, // cannot be played: Error() says why
};

// The picture to show: `width` x `height` pixels of 4 bytes (red, green, blue and alpha, which is
// opaque unless the clip has an alpha of its own), rows from the top, `width * 4` bytes apart. Empty (0 x 0)
// until the first frame is in, and for a clip that failed before it. `version` starts at 0 and goes up by one
// each time the picture changes, so a renderer uploads it again only then. The pixels stay valid until the
// next frame's tween pass or Close, whichever comes first.
struct VideoFrame {
    int width = 0;
    int height = 0;
    std::span<const uint8_t> rgba;
    uint64_t version = 0;
};

class IVideo {
public:
    virtual ~IVideo() = default;

    // Starts reading `clip`, a content path ("videos/tutorial_drive.mkv"); the clip is stopped
    // at its first frame once it is in. ArgumentError for an empty path; any other path gives a
    // handle, which fails if the file cannot be played.
    virtual VideoHandle Open(std::string_view clip, VideoTime time, bool loop) = 0;
    virtual void Close(VideoHandle video) = 0;

    // Plays from where the clip is; from the start after it has ended. The frame in which a clip
    // starts (or resumes, or comes in after Play while loading) shows where it starts: its time
    // runs from the next frame on. Nothing happens to a clip that failed.
    virtual void Play(VideoHandle video) = 0;
    // Holds the clip and its picture where they are. Only a playing clip pauses, or a loading one
    // asked to play, which then comes in paused.
    virtual void Pause(VideoHandle video) = 0;
    // Back to the first frame, which is shown, and held there. Nothing happens to a clip that failed.
    virtual void Stop(VideoHandle video) = 0;
    // A looping clip starts again from its first frame when it reaches its end, carrying over the
    // time past the end, and never ends by itself, so it raises no ended event.
    virtual void SetLooping(VideoHandle video, bool loop) = 0;
    // Called on the main thread, in the tween pass, once each time the clip is over: when it
    // reaches its end without looping, and also when it fails, so that a screen waiting for its
    // clip to finish never waits forever (State() says which). Not for Stop or Close. One handler;
    // an empty one silences the event. An exception that escapes it is logged, naming the clip.
    virtual void SetEndedHandler(VideoHandle video, std::function<void()> handler) = 0;

    virtual VideoState State(VideoHandle video) const = 0;
    // Seconds of the clip's time from its first frame.
    virtual double Position(VideoHandle video) const = 0;
    // Seconds from the first frame to the end of the last, once known: as the file says while it
    // plays, and what its frames add up to once it has reached its end; 0 while loading and for a
    // file that does not say.
    virtual double Duration(VideoHandle video) const = 0;
    // "videos/tutorial_drive.mkv: why", or empty unless the clip failed.
    virtual const std::string& Error(VideoHandle video) const = 0;
    virtual VideoFrame Frame(VideoHandle video) const = 0;
};

} // namespace rl
