/*
 * Draws one tinted rectangle filled with a texture handle that is looked up anew at each Populate.
 */
#include "engine/ui/raw_image.h"

#include "engine/render/video_texture.h"

namespace rl::ui {

TextureHandle RawImage::Texture() const {
    // Asked on each call, so _texture takes over once the reference gives null.
    if (const VideoTexture* video = _video.Get()) return video->Texture();
    return _texture;
}

void RawImage::Populate(GraphicPainter& painter) const {
    UiTexture texture;
    texture.owner = Id();
    texture.filled = Texture();
    painter.AddRect(painter.LocalRect(), {0.0f, 1.0f}, {1.0f, 0.0f}, DrawnColor(), texture);
}

void RawImage::Reflect(TypeBuilder<RawImage>& t) {
    t.Base<Graphic>().Field("_video", &RawImage::_video);
}

} // namespace rl::ui
