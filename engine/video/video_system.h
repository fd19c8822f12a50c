#pragma once
// The video clips of a world (platform/video.h) as an engine system. A clip's file is read and its
// header and first frame decoded on the loader's worker; from then on the clip lives on the main
// thread, where the tween pass moves its time on by the frame's scaled or unscaled delta, decodes
// the frames that time has reached and raises its ended event. FFmpeg stays behind
// engine/video/video_decoder.h.

#include "engine/scene/engine_system.h"
#include "platform/video.h"

#include <cstddef>
#include <memory>
#include <string>

namespace rl {

class World;

class VideoSystem final : public IEngineSystem, public IVideo {
public:
    // Clips are read from `world`'s content folder, on its loader.
    explicit VideoSystem(World& world);
    ~VideoSystem() override;
    VideoSystem(const VideoSystem&) = delete;
    VideoSystem& operator=(const VideoSystem&) = delete;

    std::string Name() const override { return "Video"; }
    void OnAdvanceTweens(World& world) override;

    VideoHandle Open(std::string_view clip, VideoTime time, bool loop) override;
    void Close(VideoHandle video) override;
    void Play(VideoHandle video) override;
    void Pause(VideoHandle video) override;
    void Stop(VideoHandle video) override;
    void SetLooping(VideoHandle video, bool loop) override;
    void SetEndedHandler(VideoHandle video, std::function<void()> handler) override;
    VideoState State(VideoHandle video) const override;
    double Position(VideoHandle video) const override;
    double Duration(VideoHandle video) const override;
    const std::string& Error(VideoHandle video) const override;
    VideoFrame Frame(VideoHandle video) const override;

    // Blocks until the clip's file is read (decoding its header and first frame here if the worker
    // has not started on it), for the programs and tests that must have it now: the clip is in
    // (or has failed) when this returns, and shows its first picture from the next tween pass.
    void WaitUntilLoaded(VideoHandle video);
    // Opened and not closed.
    std::size_t ClipCount() const;

private:
    struct Clips;
    World& _world;
    std::unique_ptr<Clips> _clips;
};

} // namespace rl
