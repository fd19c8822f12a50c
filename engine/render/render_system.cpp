/*
 * Checks what callers pass in, keeps created meshes and textures behind handles, and assembles
 * each 3D frame for a backend to draw. DrawMesh and DrawBillboards only queue; OnRender settles
 * the camera, lets the render scene fill the frame, appends the queued draws, calls DrawFrame and
 * then empties the queues. Calls that reject their arguments throw before changing any state, so a
 * failed call leaves the earlier mesh set, pixels or view as they were. The UI pass is separate
 * and is drawn as soon as DrawUi is called.
 */
#include "engine/render/render_system.h"

#include "engine/core/errors.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"
#include "platform/camera_rig.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rl {
namespace {

bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

glm::vec3 ToGlm(const Vec3& v) {
    return {v.x, v.y, v.z};
}

// Each position's normal: the triangles around it, weighted by their area (the length of their
// face normal), so a big face counts more than a sliver.
MeshData MeshOf(std::span<const Vec3> positions, std::span<const uint32_t> triangles) {
    MeshData mesh;
    mesh.vertices.resize(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
        mesh.vertices[i].position = ToGlm(positions[i]);
    mesh.indices.assign(triangles.begin(), triangles.end());
    for (std::size_t i = 0; i < triangles.size(); i += 3) {
        ModelVertex* corner[3] = {&mesh.vertices[triangles[i]], &mesh.vertices[triangles[i + 1]],
                                  &mesh.vertices[triangles[i + 2]]};
        // Left at its full length, which is twice the triangle's area: legs of 2 and 3 at a right
        // angle give 6. Normalising here would lose the weighting.
        const glm::vec3 face = FaceNormal(corner[0]->position, corner[1]->position, corner[2]->position);
        for (ModelVertex* vertex : corner)
            vertex->normal += face;
    }
    // A position no triangle uses, or whose faces cancel out, has no direction to normalise, and
    // dividing by its zero length would give NaN; it points up instead.
    for (ModelVertex& vertex : mesh.vertices)
        vertex.normal =
            glm::length(vertex.normal) > 0.0f ? glm::normalize(vertex.normal) : glm::vec3(0, 1, 0);
    return mesh;
}

template <class Tag>
ArgumentError NotAlive(const char* call, const char* what, Handle<Tag> handle) {
    return ArgumentError(std::string(call) + ": " + what + " " + std::to_string(handle.index) +
                         " (generation " + std::to_string(handle.generation) +
                         ") is not alive: destroyed, or never made.");
}

} // namespace

// MeshOf indexes without checks, so everything it relies on is tested here first. Four indices,
// for example, leave a remainder of 1, and its loop in steps of three would read past the end.
MeshHandle RenderSystem::CreateMesh(std::span<const Vec3> positions, std::span<const uint32_t> triangles) {
    if (positions.empty() || triangles.empty())
        throw ArgumentError("CreateMesh: a mesh needs positions and triangles.");
    if (triangles.size() % 3 != 0)
        throw ArgumentError("CreateMesh: " + std::to_string(triangles.size()) +
                            " indices do not make whole triangles (three each).");
    for (uint32_t index : triangles)
        if (index >= positions.size())
            throw ArgumentError("CreateMesh: index " + std::to_string(index) + " is past the " +
                                std::to_string(positions.size()) + " positions.");
    for (const Vec3& position : positions)
        if (!IsFinite(position)) throw ArgumentError("CreateMesh: a position is not finite.");
    return _meshes.Insert({MeshOf(positions, triangles)});
}

// The backend is told only when the handle was alive, so destroying twice does nothing more. By
// then the mesh is out of _meshes, and FindCreatedMesh no longer finds it.
void RenderSystem::DestroyMesh(MeshHandle mesh) {
    if (_meshes.Erase(mesh)) OnMeshDestroyed(mesh);
}

// The queue holds the handle, not the geometry, so the mesh may still be destroyed before the
// frame is drawn; OnRender looks it up again for that reason.
void RenderSystem::DrawMesh(MeshHandle mesh, const Pose& pose) {
    if (!_meshes.Find(mesh)) throw NotAlive("DrawMesh", "mesh", mesh);
    _queuedMeshes.emplace_back(mesh, pose);
}

void RenderSystem::DrawBillboards(std::span<const Billboard> billboards) {
    _queuedBillboards.insert(_queuedBillboards.end(), billboards.begin(), billboards.end());
}

TextureHandle RenderSystem::CreateTexture() {
    return _textures.Insert({});
}

void RenderSystem::DestroyTexture(TextureHandle texture) {
    if (_textures.Erase(texture)) OnTextureDestroyed(texture);
}

void RenderSystem::SetTexturePixels(TextureHandle texture, int width, int height,
                                    std::span<const uint8_t> rgba, uint64_t version) {
    FilledTexture* filled = _textures.Find(texture);
    if (!filled) throw NotAlive("SetTexturePixels", "texture", texture);
    // An unchanged version returns before the size checks and the copy, so callers can pass the
    // same picture each frame cheaply. A new texture is at version 0, so its first pixels need
    // another number.
    if (version == filled->version) return;
    if (width <= 0 || height <= 0)
        throw ArgumentError("SetTexturePixels: a texture of " + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels; both must be above 0.");
    // The sides are widened before multiplying, so a large picture does not overflow int, and they
    // are known to be positive by now. A 2 x 3 picture needs 24 bytes.
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        throw ArgumentError("SetTexturePixels: " + std::to_string(rgba.size()) + " bytes for " +
                            std::to_string(width) + " x " + std::to_string(height) +
                            " pixels, which take 4 bytes each.");
    filled->pixels.width = width;
    filled->pixels.height = height;
    filled->pixels.rgba.assign(rgba.begin(), rgba.end());
    filled->version = version;
}

uint64_t RenderSystem::TextureVersion(TextureHandle texture) const {
    const FilledTexture* filled = _textures.Find(texture);
    if (!filled) throw NotAlive("TextureVersion", "texture", texture);
    return filled->version;
}

// The range checks are written as negated conditions because every comparison with NaN is false,
// so NaN fails them too.
void RenderSystem::SetCameraView(const CameraView& view) {
    const Quat& q = view.pose.rotation;
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!IsFinite(view.pose.position) || !std::isfinite(length) || !(length > 0.0f))
        throw ArgumentError("SetCameraView: the pose is not finite, or its rotation is the zero quaternion.");
    if (!(view.verticalFovDegrees >= 1.0f && view.verticalFovDegrees <= 179.0f))
        throw ArgumentError("SetCameraView: the vertical field of view must be 1 to 179 degrees, not " +
                            std::to_string(view.verticalFovDegrees) + ".");
    if (!(view.nearPlane > 0.0f && view.farPlane > view.nearPlane && std::isfinite(view.farPlane)))
        throw ArgumentError("SetCameraView: the planes must be 0 < near < far, not near " +
                            std::to_string(view.nearPlane) + " and far " + std::to_string(view.farPlane) +
                            ".");
    _view = view;
    // Any non-zero rotation is accepted and stored at unit length: (0, 0, 0, 2) becomes (0, 0, 0,
    // 1).
    _view.pose.rotation = {q.x / length, q.y / length, q.z / length, q.w / length};
}

void RenderSystem::SetRenderScale(float scale) {
    // Out-of-range values are clamped, not refused: 0.1 becomes 0.25 and 2 becomes 1. NaN and
    // infinity are caught first, since clamp would let NaN through.
    _renderScale = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
}

void RenderSystem::OnFixedStepResults(World& /*world*/) {
    _scene.RecordFixedStep();
}

void RenderSystem::OnRender(World& world, double interpolation) {
    // The rig settled its view in OnLateUpdate. Without a camera to show (none enabled yet, or all
    // gone) the view stays the last one set, which is the default view until a camera appears;
    // switched off, the rig shows the plain view code gives it.
    if (const ICameraRig* rig = world.FindSystem<ICameraRig>(); rig && (rig->LiveCamera() || !rig->Enabled()))
        SetCameraView(rig->LiveView());
    _frame.drawCount = 0;
    // Must run before the queued meshes are added, because it clears the frame's batches.
    _scene.Collect(static_cast<float>(interpolation), _frame);
    _frame.camera = _view;
    // Created meshes are drawn plain white and lit, one batch per mesh.
    for (const auto& [mesh, pose] : _queuedMeshes) {
        if (!_meshes.Find(mesh)) continue; // destroyed since it was queued
        BatchKey key;
        key.mesh.kind = MeshSource::Kind::Created;
        key.mesh.created = mesh;
        // The scene's batch index is private to it, so the batch is found by comparing keys one by
        // one. Drawing one mesh at five poses gives one batch of five instances.
        const auto batch = std::find_if(_frame.batches.begin(), _frame.batches.end(),
                                        [&](const DrawBatch& b) { return b.key == key; });
        DrawBatch& into =
            batch != _frame.batches.end() ? *batch : _frame.batches.emplace_back(DrawBatch{key, {}});
        // This glm constructor takes w first, unlike the x, y, z, w order used in SetCameraView.
        const glm::quat rotation(pose.rotation.w, pose.rotation.x, pose.rotation.y, pose.rotation.z);
        into.instances.push_back(
            {glm::translate(glm::mat4(1.0f), ToGlm(pose.position)) * glm::mat4_cast(rotation)});
        ++_frame.drawCount;
    }
    // The swap hands the billboards over without copying and leaves the previous frame's in the
    // queue, which the clear below discards. Both vectors keep their memory for reuse.
    _frame.billboards.swap(_queuedBillboards);
    _drawCalls = DrawFrame(_frame);
    _queuedMeshes.clear();
    _queuedBillboards.clear();
    ++_framesRendered;
}

RenderScene* FindRenderScene(const Component& component) {
    RenderSystem* system = component.GetWorld().FindSystem<RenderSystem>();
    return system ? &system->Scene() : nullptr;
}

// The list is stored before it is drawn, so the backend reads the same copy that LastUi returns
// afterwards.
void RenderSystem::DrawUi(UiDrawList list) {
    _ui = std::move(list);
    _uiDrawCalls = DrawUiList(_ui);
}

} // namespace rl
