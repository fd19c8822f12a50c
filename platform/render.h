#pragma once
// The renderer as the game drives it: meshes uploaded once and drawn by handle. A draw lasts one
// frame: it is queued and drawn in that frame's 3D pass (docs/frame-order.md), so whatever is
// on screen asks again each frame (LateUpdate, once the camera rig has moved). Positions are
// metres in the world's frame.
//
// A mesh's handle is the caller's to destroy (a component's OnDestroy). Destroying a null handle
// or a mesh already destroyed is harmless; every other use of one is a bug in the caller and
// throws ArgumentError (engine/core/errors.h).

#include "platform/handle.h"
#include "platform/pose.h"

#include <cstdint>
#include <span>

namespace rl {

using MeshHandle = Handle<struct MeshTag>;

class IRenderer {
public:
    virtual ~IRenderer() = default;

    // A triangle mesh: `triangles` holds three indices into `positions` (metres, in the mesh's own
    // frame) per triangle, counter-clockwise seen from the front. ArgumentError for an empty mesh,
    // a count of indices that is not a multiple of 3 or an index past the positions.
    virtual MeshHandle CreateMesh(std::span<const Vec3> positions, std::span<const uint32_t> triangles) = 0;
    virtual void DestroyMesh(MeshHandle mesh) = 0;
    // Draws the mesh once, in this frame's 3D pass, with its frame placed at `pose`.
    virtual void DrawMesh(MeshHandle mesh, const Pose& pose) = 0;
};

} // namespace rl
