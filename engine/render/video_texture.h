#pragma once
// VideoTexture: plays a clip (platform/video.h) into a texture (platform/render.h) that a
// MeshRenderer on its object shows on one of its parts, and that the UI can show by the same handle.
//
//     {"type": "VideoTexture", "fields": {"_clip": "videos/tutorial_drive.mkv", "_time": "Real",
//                                        "_loop": false, "_playOnAwake": true, "_materialIndex": 0}}
//
// Awake makes the texture and opens the clip; OnDestroy closes and destroys both. Each LateUpdate
// hands the clip's picture to the renderer, which takes it only when the clip has moved on to
// another frame, and points part `_materialIndex` of the MeshRenderer on the object at the texture
// (the renderer's own copy of that material, MeshRenderer::MaterialAt: its colour tints the
// picture). To play in the UI instead (a tutorial), a RawImage names it (engine/ui/raw_image.h)
// and there is no MeshRenderer on its object. The texture is plain white until the clip's first
// picture is in. A part the renderer
// does not have is logged once, naming the object and the field. Disabled, the component hands
// over no pictures, while the clip plays on. In a world without a video system or a renderer it
// plays or shows nothing, quietly.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "platform/render.h"
#include "platform/video.h"

#include <functional>
#include <string>

namespace rl {

class VideoTexture final : public Component {
public:
    // What the UI shows the picture with; null before Awake and after OnDestroy.
    TextureHandle Texture() const { return _texture; }
    // The clip playing into it; null without a clip or a video system.
    VideoHandle Clip() const { return _clip; }

    // As IVideo's, on the component's clip; nothing without one.
    void Play();
    void Pause();
    void Stop();
    // Loading for a component without a clip.
    VideoState State() const;
    // Called once each time the clip is over (played to its end, or failed), in the tween pass; an
    // empty handler silences it.
    void SetEndedHandler(std::function<void()> handler) { _onEnded = std::move(handler); }

    static void Reflect(TypeBuilder<VideoTexture>& t);

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    IVideo* Video() const;
    IRenderer* Renderer() const;

    std::string _clipPath;
    VideoTime _time = VideoTime::Game;
    bool _loop = false;
    bool _playOnAwake = true;
    int _materialIndex = 0;

    VideoHandle _clip;
    TextureHandle _texture;
    std::function<void()> _onEnded;
    bool _partMissingLogged = false;
};

// The designer names of VideoTime; start-up only (RegisterRenderTypes).
void RegisterVideoTimeEnum();

} // namespace rl
