#include "engine/render/headless_renderer.h"

#include "engine/core/errors.h"

#include <string>

namespace rl {

MeshHandle HeadlessRenderer::CreateMesh(std::span<const Vec3> positions,
                                        std::span<const uint32_t> triangles) {
    if (positions.empty() || triangles.empty())
        throw ArgumentError("CreateMesh: a mesh needs positions and triangles.");
    if (triangles.size() % 3 != 0)
        throw ArgumentError("CreateMesh: " + std::to_string(triangles.size()) +
                            " indices do not make whole triangles (three each).");
    for (uint32_t index : triangles)
        if (index >= positions.size())
            throw ArgumentError("CreateMesh: index " + std::to_string(index) + " is past the " +
                                std::to_string(positions.size()) + " positions.");
    return _meshes.Insert(triangles.size() / 3);
}

void HeadlessRenderer::DestroyMesh(MeshHandle mesh) {
    _meshes.Erase(mesh);
}

void HeadlessRenderer::DrawMesh(MeshHandle mesh, const Pose& /*pose*/) {
    const std::size_t* triangles = _meshes.Find(mesh);
    if (!triangles)
        throw ArgumentError("DrawMesh: mesh " + std::to_string(mesh.index) + " (generation " +
                            std::to_string(mesh.generation) + ") is not alive: destroyed, or never made.");
    ++_queued.draws;
    _queued.triangles += *triangles;
}

void HeadlessRenderer::OnRender(World& /*world*/, double /*interpolation*/) {
    _lastFrame = _queued;
    _queued = {};
    ++_framesRendered;
}

} // namespace rl
