#pragma once
// The renderer of a world without a window: it keeps no pictures, only counts, so that tests can
// check what the game asks of the renderer (meshes made and not given back, objects drawn and
// batches per frame, the frame itself: RenderSystem::LastFrame). It refuses what a real renderer
// would refuse, in the same words, and takes the same scene components.

#include "engine/render/render_system.h"

#include <cstddef>

namespace rl {

class HeadlessRenderer final : public RenderSystem {
public:
    Viewport ScreenViewport() const override { return _viewport; }
    // As a window's resize would: the UI lays itself out for the new size from the next frame.
    void SetScreenViewport(Viewport viewport) { _viewport = viewport; }

    // Of the last 3D pass: objects drawn (MeshRenderer parts and created meshes), and the
    // triangles of the created meshes among them.
    std::size_t DrawsLastFrame() const { return LastFrame().drawCount; }
    std::size_t TrianglesLastFrame() const { return _triangles; }

protected:
    // One draw call per batch, as a GPU renderer would make.
    std::size_t DrawFrame(const FrameDrawList& frame) override;
    std::size_t DrawUiList(const UiDrawList& list) override { return UiBatchCount(list); }

private:
    Viewport _viewport{1280.0f, 720.0f};
    std::size_t _triangles = 0;
};

} // namespace rl
