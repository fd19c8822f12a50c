/*
 * Plays clips against the frame clock. Opening one queues the file's read and first decode with
 * the loader; a later tween pass adopts the finished decoder, then moves a playing clip's position
 * on and decodes up to it. Play, Pause and Stop change only the clip's own fields, and leave the
 * decoding they call for to that pass. A failure leaves the clip open with its error text and
 * counts as an end, so its handler runs then too.
 */
#include "engine/video/video_system.h"

#include "engine/assets/content.h"
#include "engine/assets/content_error.h"
#include "engine/assets/import/import_error.h"
#include "engine/core/async_load.h"
#include "engine/core/errors.h"
#include "engine/core/escape_for_display.h"
#include "engine/core/log.h"
#include "engine/core/slot_map.h"
#include "engine/scene/world.h"
#include "engine/video/video_decoder.h"
#include "engine/video/video_file.h"

#include <cmath>
#include <exception>
#include <utility>
#include <vector>

namespace rl {
namespace {

using DecoderLoad = LoadHandle<std::shared_ptr<VideoDecoder>>;

struct Clip {
    std::string path;
    VideoTime time = VideoTime::Game;
    bool loop = false;
    VideoState state = VideoState::Loading;
    VideoState wanted = VideoState::Stopped; // what Play, Pause and Stop asked for while loading
    DecoderLoad load;
    // Null while loading and after a failure: code that uses it must have ruled out both states
    // first.
    std::shared_ptr<VideoDecoder> decoder;
    double position = 0.0;
    // The header's figure, or 0 when it gives none, until the last frame is reached and its end
    // replaces it.
    double duration = 0.0;
    // Started in this frame: its time counts from the next one.
    bool holdThisFrame = false;
    // Stopped, or played again after its end: the first frame is decoded in the next tween pass.
    bool rewind = false;
    // Frames shown after the first since the decoder was last at the start: -1 before the first
    // is shown, 0 while it is, so that stopping there has nothing to rewind.
    int framesPastFirst = -1;
    // Raised at the end or on failure, even outside a tween pass, and lowered in the pass that
    // calls the handler.
    bool endedToRaise = false;
    std::function<void()> onEnded;
    std::string error;
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    uint64_t version = 0;
};

void Fail(Clip& clip, const std::string& why) {
    // Built before the load is released below: the reason may be text that the load holds, as when
    // Adopt passes its error.
    clip.error = ContentError{clip.path, "", why}.ToString();
    clip.state = VideoState::Failed;
    clip.endedToRaise = true;
    clip.decoder.reset();
    clip.load.Release();
    log::Error(nullptr, "cannot play video {}", clip.error);
}

void StartPlaying(Clip& clip) {
    clip.state = VideoState::Playing;
    clip.holdThisFrame = true;
}

// Back to the first frame, shown from the next tween pass.
void Rewind(Clip& clip) {
    clip.position = 0.0;
    if (clip.framesPastFirst > 0) clip.rewind = true;
}

void Adopt(Clip& clip) {
    if (!clip.load.Succeeded()) return Fail(clip, clip.load.Error());
    clip.decoder = clip.load.Result();
    clip.load.Release();
    clip.width = clip.decoder->Width();
    clip.height = clip.decoder->Height();
    clip.rgba.assign(std::size_t(clip.width) * std::size_t(clip.height) * 4, 0);
    clip.duration = clip.decoder->DeclaredDuration();
    // The last request made during loading takes effect now. A clip nobody played becomes Stopped,
    // and still shows its first frame, which is due at position 0.
    clip.state = clip.wanted;
    if (clip.state == VideoState::Playing) StartPlaying(clip);
}

// Shows the frame the clip's position has reached, decoding the ones before it without showing
// them, and ends or loops a playing clip that has reached its end.
void ShowDue(Clip& clip) {
    VideoDecoder& decoder = *clip.decoder;
    // A loop restarts at most once a frame: the position past the end is taken modulo the length.
    for (int pass = 0; pass < 2; ++pass) {
        bool moved = false;
        // With frames 1/30 s apart, the one at 0.100 shown and the position at 0.170, those at
        // 0.133 and 0.167 are both decoded and only the second is converted.
        for (std::optional<double> next = decoder.NextFrameTime(); next && *next <= clip.position;
             next = decoder.NextFrameTime()) {
            decoder.Advance();
            ++clip.framesPastFirst;
            moved = true;
        }
        if (moved) {
            decoder.ConvertCurrent(clip.rgba);
            ++clip.version;
        }
        if (decoder.NextFrameTime()) return;
        const double end = decoder.CurrentFrameEnd();
        clip.duration = end;
        // Paused and stopped clips come here too when the last frame is up, and the last frame of
        // a playing one stays until its own end.
        if (clip.state != VideoState::Playing || clip.position < end) return;
        if (!clip.loop) {
            clip.state = VideoState::Ended;
            clip.position = end;
            clip.endedToRaise = true;
            return;
        }
        // A position of 2.3 in a clip of 2.0 s becomes 0.3, which the second pass decodes up to
        // from the start. The end is above 0, as the decoder gives a frame at least a millisecond.
        clip.position = std::fmod(clip.position, end);
        decoder.Rewind();
        clip.framesPastFirst = -1;
    }
}

void Advance(Clip& clip, const FrameTime& time) {
    if (clip.state == VideoState::Loading) {
        if (!clip.load.IsDone()) return;
        Adopt(clip);
    }
    if (clip.state == VideoState::Failed) return;
    try {
        // Must come before ShowDue, which only goes forward: with the decoder still further on, no
        // frame would be due at position 0 and the old picture would stay.
        if (clip.rewind) {
            clip.decoder->Rewind();
            clip.framesPastFirst = -1;
            clip.rewind = false;
        }
        if (clip.state == VideoState::Playing && !clip.holdThisFrame)
            clip.position += clip.time == VideoTime::Game ? time.deltaTime : time.unscaledDeltaTime;
        clip.holdThisFrame = false;
        ShowDue(clip);
    } catch (const ImportError& e) {
        Fail(clip, e.what());
    }
}

} // namespace

struct VideoSystem::Clips {
    SlotMap<VideoHandle, Clip> table;
    uint64_t opened = 0; // for a load key of each clip's own: two clips of one file decode apart

    Clip& Get(VideoHandle video, const char* operation) {
        Clip* clip = table.Find(video);
        if (!clip)
            throw ArgumentError(std::string(operation) + ": the video handle names no open clip (" +
                                (video.IsNull() ? "null" : "closed") + ").");
        return *clip;
    }
    const Clip& Get(VideoHandle video, const char* operation) const {
        return const_cast<Clips&>(*this).Get(video, operation);
    }
};

VideoSystem::VideoSystem(World& world)
    : _world(world)
    , _clips(std::make_unique<Clips>()) {}

VideoSystem::~VideoSystem() = default;

VideoHandle VideoSystem::Open(std::string_view clipPath, VideoTime time, bool loop) {
    if (clipPath.empty()) throw ArgumentError("Open: a video needs a clip's path.");
    Clip clip;
    clip.path = std::string(clipPath);
    clip.time = time;
    clip.loop = loop;
    Content* content = nullptr;
    try {
        content = &_world.GetContent();
    } catch (const InvalidOperationError& e) {
        // Having no content is a failed clip, not an exception: the caller gets a valid handle,
        // and the ended handler runs in a later pass.
        Fail(clip, e.what());
        return _clips->table.Insert(std::move(clip));
    }
    const std::string key = "video:" + clip.path + "#" + std::to_string(++_clips->opened);
    // The task has its own copies of root and path, as the clip moves into the table below and may
    // be closed before the read is done.
    clip.load = _world.Loader().Load(key, [root = content->Root(), path = clip.path] {
        return std::make_shared<VideoDecoder>(ReadVideoFile(root, path));
    });
    return _clips->table.Insert(std::move(clip));
}

void VideoSystem::Close(VideoHandle video) {
    _clips->table.Erase(video);
}

void VideoSystem::Play(VideoHandle video) {
    Clip& clip = _clips->Get(video, "Play");
    switch (clip.state) {
    case VideoState::Loading:
        clip.wanted = VideoState::Playing;
        break;
    case VideoState::Ended:
        // Only an ended clip starts over: a paused one goes on from its position, and a stopped
        // one is already at 0.
        Rewind(clip);
        [[fallthrough]];
    case VideoState::Stopped:
    case VideoState::Paused:
        StartPlaying(clip);
        break;
    case VideoState::Playing:
    case VideoState::Failed:
        break;
    }
}

void VideoSystem::Pause(VideoHandle video) {
    Clip& clip = _clips->Get(video, "Pause");
    if (clip.state == VideoState::Playing) clip.state = VideoState::Paused;
    // A load that was not asked to play stays Stopped, as pausing does not count as a request to
    // start.
    if (clip.state == VideoState::Loading && clip.wanted == VideoState::Playing)
        clip.wanted = VideoState::Paused;
}

void VideoSystem::Stop(VideoHandle video) {
    Clip& clip = _clips->Get(video, "Stop");
    if (clip.state == VideoState::Loading) clip.wanted = VideoState::Stopped;
    if (clip.state == VideoState::Loading || clip.state == VideoState::Failed) return;
    clip.state = VideoState::Stopped;
    Rewind(clip);
}

void VideoSystem::SetLooping(VideoHandle video, bool loop) {
    _clips->Get(video, "SetLooping").loop = loop;
}

void VideoSystem::SetEndedHandler(VideoHandle video, std::function<void()> handler) {
    _clips->Get(video, "SetEndedHandler").onEnded = std::move(handler);
}

VideoState VideoSystem::State(VideoHandle video) const {
    return _clips->Get(video, "State").state;
}

double VideoSystem::Position(VideoHandle video) const {
    return _clips->Get(video, "Position").position;
}

double VideoSystem::Duration(VideoHandle video) const {
    return _clips->Get(video, "Duration").duration;
}

const std::string& VideoSystem::Error(VideoHandle video) const {
    return _clips->Get(video, "Error").error;
}

VideoFrame VideoSystem::Frame(VideoHandle video) const {
    const Clip& clip = _clips->Get(video, "Frame");
    // Until a first picture is converted the buffer is empty or all zeros, so an empty frame is
    // returned.
    if (clip.version == 0) return {};
    return {clip.width, clip.height, clip.rgba, clip.version};
}

void VideoSystem::WaitUntilLoaded(VideoHandle video) {
    Clip& clip = _clips->Get(video, "WaitUntilLoaded");
    if (clip.state != VideoState::Loading) return;
    try {
        clip.load.Wait();
    } catch (const InvalidOperationError& e) {
        return Fail(clip, e.what());
    }
    // Adopted at once, so size and duration are known on return; the first picture still waits for
    // the next tween pass.
    Adopt(clip);
}

std::size_t VideoSystem::ClipCount() const {
    return _clips->table.Size();
}

void VideoSystem::OnAdvanceTweens(World& world) {
    std::vector<VideoHandle> ended;
    for (VideoHandle video : _clips->table.Handles()) {
        Clip& clip = *_clips->table.Find(video);
        Advance(clip, world.Time());
        if (clip.endedToRaise) ended.push_back(video);
    }
    // After every clip has moved on, as a handler may open and close clips.
    for (VideoHandle video : ended) {
        Clip* clip = _clips->table.Find(video);
        if (!clip) continue;
        // Lowered before the call, so one end is raised once even if the handler throws or closes
        // the clip.
        clip->endedToRaise = false;
        // An end with no handler set is dropped, not kept for one set later.
        if (!clip->onEnded) continue;
        const std::function<void()> handler = clip->onEnded; // it may replace itself, or close its clip
        const std::string path = clip->path;
        // One handler's exception is logged here, so that the handlers after it still run.
        try {
            handler();
        } catch (const std::exception& e) {
            log::Error(nullptr, "the ended handler of video {} threw: {}", EscapeForDisplay(path), e.what());
        } catch (...) {
            log::Error(nullptr,
                       "the ended handler of video {} threw an exception that is not a std::exception",
                       EscapeForDisplay(path));
        }
    }
}

} // namespace rl
