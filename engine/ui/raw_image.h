#pragma once
// RawImage: a Graphic that draws a texture code fills (platform/render.h, by handle) stretched over
// its rectangle, tinted by its colour: a video's picture in the UI (the tutorials).
//
//     {"type": "RawImage", "fields": {"_video": {"ref": "tutorialVideo"}, "_color": "#FFFFFF"}}
//
// `_video` names a VideoTexture (engine/render/video_texture.h), whose texture it shows while that
// one lives; without one it shows the texture code gives it (SetTexture). A texture without pixels
// yet is drawn plain white, like a mesh's.

#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "platform/render.h"

namespace rl {
class VideoTexture;
}

namespace rl::ui {

class RawImage final : public Graphic {
public:
    // The texture drawn: the video's, else the one set.
    TextureHandle Texture() const;
    void SetTexture(TextureHandle texture) { _texture = texture; }
    VideoTexture* Video() const { return _video.Get(); }
    void SetVideo(Ref<VideoTexture> video) { _video = video; }

    void Populate(GraphicPainter& painter) const override;

    static void Reflect(TypeBuilder<RawImage>& t);

private:
    Ref<VideoTexture> _video;
    TextureHandle _texture;
};

} // namespace rl::ui
