/*
 * Carries a video's picture from the world's video system to its renderer. Waking makes the
 * texture and opens the clip, each late update ties the texture to a mesh part and passes the
 * current frame on, and destruction gives both back. The two systems are looked up anew at each
 * use and may be missing, so their pointers are tested before a call.
 */
#include "engine/render/video_texture.h"

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace rl {

IVideo* VideoTexture::Video() const {
    return GetWorld().FindSystem<IVideo>();
}

IRenderer* VideoTexture::Renderer() const {
    return GetWorld().FindSystem<IRenderer>();
}

void VideoTexture::Play() {
    if (IVideo* video = Video(); video && !_clip.IsNull()) video->Play(_clip);
}

void VideoTexture::Pause() {
    if (IVideo* video = Video(); video && !_clip.IsNull()) video->Pause(_clip);
}

void VideoTexture::Stop() {
    if (IVideo* video = Video(); video && !_clip.IsNull()) video->Stop(_clip);
}

VideoState VideoTexture::State() const {
    const IVideo* video = Video();
    return video && !_clip.IsNull() ? video->State(_clip) : VideoState::Loading;
}

void VideoTexture::Awake() {
    if (IRenderer* renderer = Renderer()) _texture = renderer->CreateTexture();
    IVideo* video = Video();
    // The texture exists even without a clip; _clip then stays null, which the other methods test.
    if (!video || _clipPath.empty()) return;
    _clip = video->Open(_clipPath, _time, _loop);
    // The lambda reads _onEnded only when it runs, so a handler set or replaced after Awake still
    // takes effect.
    video->SetEndedHandler(_clip, [this] {
        if (_onEnded) _onEnded();
    });
    if (_playOnAwake) video->Play(_clip);
}

void VideoTexture::LateUpdate() {
    IRenderer* renderer = Renderer();
    if (!renderer || _texture.IsNull()) return;
    if (MeshRenderer* mesh = GetGameObject().GetComponent<MeshRenderer>()) {
        // With two parts, 0 and 1 pass, while -1 and 2 go to the one-time log.
        if (_materialIndex >= 0 && static_cast<std::size_t>(_materialIndex) < mesh->PartCount()) {
            MaterialValues& material = mesh->MaterialAt(static_cast<std::size_t>(_materialIndex));
            // Assigned in every late update, so a MeshRenderer added after Awake gets the texture
            // too.
            material.texturePixels = _texture;
        } else if (!_partMissingLogged) {
            _partMissingLogged = true;
            log::Error(this,
                       "_materialIndex: the MeshRenderer has parts 0 to {}, not {}; the video shows nowhere.",
                       mesh->PartCount() - 1, _materialIndex);
        }
    }
    const IVideo* video = Video();
    if (!video || _clip.IsNull()) return;
    const VideoFrame frame = video->Frame(_clip);
    if (!frame.rgba.empty())
        renderer->SetTexturePixels(_texture, frame.width, frame.height, frame.rgba, frame.version);
}

void VideoTexture::OnDestroy() {
    if (IVideo* video = Video()) video->Close(_clip);
    // Cleared so that Play, Pause and Stop do nothing from here on and State reads Loading.
    _clip = {};
    if (IRenderer* renderer = Renderer()) renderer->DestroyTexture(_texture);
    _texture = {};
}

void VideoTexture::Reflect(TypeBuilder<VideoTexture>& t) {
    t.Base<Component>()
        .Field("_clip", &VideoTexture::_clipPath)
        .Field("_time", &VideoTexture::_time)
        .Field("_loop", &VideoTexture::_loop)
        .Field("_playOnAwake", &VideoTexture::_playOnAwake)
        .Field("_materialIndex", &VideoTexture::_materialIndex);
}

void RegisterVideoTimeEnum() {
    DefineEnum<VideoTime>("VideoTime", {{"Game", 0}, {"Real", 1}});
}

} // namespace rl
