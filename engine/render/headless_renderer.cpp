/*
 * Totals a frame's created-mesh triangles afresh, index count over three times instances; batches
 * without a created mesh add none.
 */
#include "engine/render/headless_renderer.h"

namespace rl {

std::size_t HeadlessRenderer::DrawFrame(const FrameDrawList& frame) {
    _triangles = 0;
    for (const DrawBatch& batch : frame.batches)
        if (const CreatedMesh* mesh = FindCreatedMesh(batch.key.mesh.created))
            _triangles += batch.instances.size() * mesh->data.indices.size() / 3;
    return frame.batches.size();
}

} // namespace rl
