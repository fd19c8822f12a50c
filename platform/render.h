#pragma once
// The renderer as the game drives it. Scene objects are drawn by their MeshRenderer components
// (engine/render/mesh_renderer.h); what else is on screen is asked for each frame: meshes made
// here and drawn by handle, and camera-facing billboards (particles, bars over objects). Such a
// draw lasts one frame: it is queued and drawn in that frame's 3D pass (docs/frame-order.md), so
// whatever is on screen asks again each frame (LateUpdate, once the camera rig has moved).
// Positions are metres in the world's frame.
//
// Textures that code fills (a video's picture) are made here too and named by handle, so that a
// material (MaterialValues::texturePixels) and the UI can show the same one.
//
// A mesh's or texture's handle is the caller's to destroy (a component's OnDestroy). Destroying a
// null handle or one already destroyed is harmless; every other use of one is a bug in the caller
// and throws ArgumentError (engine/core/errors.h).

#include "platform/camera_view.h"
#include "platform/handle.h"
#include "platform/pose.h"

#include <cstdint>
#include <span>

namespace rl {

using MeshHandle = Handle<struct MeshTag>;
using TextureHandle = Handle<struct TextureTag>;

// A colour with straight alpha, each channel 0..1.
struct Rgba {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    friend bool operator==(const Rgba&, const Rgba&) = default;
};

enum class BillboardShape : uint8_t {
    Disc,      // a round spot fading out at its rim: a particle
    Rectangle, // sharp-edged: a bar
};

// A flat shape facing the camera, blended over what is behind it, unlit, fogged.
struct Billboard {
    Vec3 position;       // metres; where the pivot is
    float width = 1.0f;  // metres along the screen's horizontal
    float height = 1.0f; // and vertical
    // Where the pivot is across the width: 0 the left edge, 0.5 the centre, 1 the right edge. A
    // bar that fills from the left keeps its pivot at 0 and grows its width.
    float pivotX = 0.5f;
    Rgba color;
    BillboardShape shape = BillboardShape::Disc;
};

class IRenderer {
public:
    virtual ~IRenderer() = default;

    // A triangle mesh: `triangles` holds three indices into `positions` (metres, in the mesh's own
    // frame) per triangle, counter-clockwise seen from the front. ArgumentError for an empty mesh,
    // a count of indices that is not a multiple of 3 or an index past the positions. It is drawn
    // lit, plain white, with normals averaged from the triangles around each position.
    virtual MeshHandle CreateMesh(std::span<const Vec3> positions, std::span<const uint32_t> triangles) = 0;
    virtual void DestroyMesh(MeshHandle mesh) = 0;
    // Draws the mesh once, in this frame's 3D pass, with its frame placed at `pose`.
    virtual void DrawMesh(MeshHandle mesh, const Pose& pose) = 0;
    // A texture code fills; drawn plain white until it has pixels, and after it is destroyed.
    virtual TextureHandle CreateTexture() = 0;
    virtual void DestroyTexture(TextureHandle texture) = 0;
    // Gives the texture `width` x `height` pixels of 4 bytes (red, green, blue, alpha), rows from the
    // top, copied at once, unless `version` is the one it has: a caller hands the same picture
    // (platform/video.h's VideoFrame and its version) every frame and the GPU gets each once.
    // ArgumentError for a size that is not positive, or pixels that are not width * height * 4 bytes.
    virtual void SetTexturePixels(TextureHandle texture, int width, int height, std::span<const uint8_t> rgba,
                                  uint64_t version) = 0;
    // The version of the pixels it has: 0 until it has any.
    virtual uint64_t TextureVersion(TextureHandle texture) const = 0;

    // Draws these once, in this frame's 3D pass; the span is copied at once.
    virtual void DrawBillboards(std::span<const Billboard> billboards) = 0;

    // Where the 3D pass draws from, from this frame on (DefaultCameraView() until set). The camera
    // rig sets it each frame. ArgumentError for a field of view outside 1 to 179 degrees, or planes
    // that are not 0 < near < far, or a pose that is not finite.
    virtual void SetCameraView(const CameraView& view) = 0;
    virtual const CameraView& View() const = 0;
    // The window's size in pixels, for WorldToScreen (platform/camera_view.h).
    virtual Viewport ScreenViewport() const = 0;

    // The 3D pass is drawn at this fraction of the window's resolution and stretched to fill it:
    // fewer pixels to shade on a weak machine. 0.25 to 1; values outside are clamped.
    virtual void SetRenderScale(float scale) = 0;
    virtual float RenderScale() const = 0;
};

} // namespace rl
