#pragma once
// The renderer of a world without a window: it keeps no pictures, only counts, so that tests can
// check what the game asks of the renderer (meshes made and not given back, draws per frame). It
// refuses what a real renderer would refuse, in the same words.

#include "engine/core/slot_map.h"
#include "engine/scene/engine_system.h"
#include "platform/render.h"

#include <cstddef>
#include <string>

namespace rl {

class HeadlessRenderer final : public IEngineSystem, public IRenderer {
public:
    std::string Name() const override { return "Render"; }

    MeshHandle CreateMesh(std::span<const Vec3> positions, std::span<const uint32_t> triangles) override;
    void DestroyMesh(MeshHandle mesh) override;
    void DrawMesh(MeshHandle mesh, const Pose& pose) override;

    // The draws queued since the last 3D pass become that frame's.
    void OnRender(World& world, double interpolation) override;

    // Made and not destroyed.
    std::size_t MeshCount() const { return _meshes.Size(); }
    // Of the last 3D pass.
    std::size_t DrawsLastFrame() const { return _lastFrame.draws; }
    std::size_t TrianglesLastFrame() const { return _lastFrame.triangles; }
    std::size_t FramesRendered() const { return _framesRendered; }

private:
    struct Counts {
        std::size_t draws = 0;
        std::size_t triangles = 0;
    };

    SlotMap<MeshHandle, std::size_t> _meshes; // each mesh's triangle count
    Counts _queued;
    Counts _lastFrame;
    std::size_t _framesRendered = 0;
};

} // namespace rl
