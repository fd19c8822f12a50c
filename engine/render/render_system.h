#pragma once
// What every renderer of the engine shares, windowed or headless: the render scene (the enabled
// MeshRenderers, lights and environments, and the fixed-step placements they are interpolated
// between), the meshes made through IRenderer, the draws and billboards queued for the frame, and
// the camera view. Each 3D pass it collects the frame (draw_list.h) and hands it to the backend.

#include "engine/core/slot_map.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_scene.h"
#include "engine/render/ui_draw_list.h"
#include "engine/scene/engine_system.h"
#include "platform/render.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace rl {

class Component;

class RenderSystem : public IEngineSystem, public IRenderer {
public:
    std::string Name() const override { return "Render"; }

    RenderScene& Scene() { return _scene; }

    MeshHandle CreateMesh(std::span<const Vec3> positions, std::span<const uint32_t> triangles) override;
    void DestroyMesh(MeshHandle mesh) override;
    void DrawMesh(MeshHandle mesh, const Pose& pose) override;
    void DrawBillboards(std::span<const Billboard> billboards) override;
    TextureHandle CreateTexture() override;
    void DestroyTexture(TextureHandle texture) override;
    void SetTexturePixels(TextureHandle texture, int width, int height, std::span<const uint8_t> rgba,
                          uint64_t version) override;
    uint64_t TextureVersion(TextureHandle texture) const override;
    void SetCameraView(const CameraView& view) override;
    const CameraView& View() const override { return _view; }
    void SetRenderScale(float scale) override;
    float RenderScale() const override { return _renderScale; }

    // Records the placements each step left; registered after the physics, so that its poses are in.
    void OnFixedStepResults(World& world) override;
    // Takes the camera rig's live view while it shows a camera, collects the frame, has the backend
    // draw it, and starts the next frame's queues.
    void OnRender(World& world, double interpolation) override;

    // The UI pass (engine/ui builds it in OnRenderUi): drawn over the frame's 3D pass at once and
    // kept, as LastUi, until the next.
    void DrawUi(UiDrawList list);
    const UiDrawList& LastUi() const { return _ui; }

    // Made through CreateMesh and not destroyed.
    std::size_t MeshCount() const { return _meshes.Size(); }
    // Made through CreateTexture and not destroyed.
    std::size_t TextureCount() const { return _textures.Size(); }
    // The last 3D pass as it was drawn.
    const FrameDrawList& LastFrame() const { return _frame; }
    // The backend's draw calls in the last 3D pass, and in the last UI pass.
    std::size_t DrawCallsLastFrame() const { return _drawCalls; }
    std::size_t UiDrawCallsLastFrame() const { return _uiDrawCalls; }
    std::size_t FramesRendered() const { return _framesRendered; }

protected:
    struct CreatedMesh {
        MeshData data;
    };

    struct FilledTexture {
        ImageData pixels; // empty until given
        uint64_t version = 0;
    };

    // Draws the frame; answers the draw calls it took.
    virtual std::size_t DrawFrame(const FrameDrawList& frame) = 0;
    // Draws the UI pass over the picture the 3D pass left; answers the draw calls it took.
    virtual std::size_t DrawUiList(const UiDrawList& /*list*/) { return 0; }
    // A mesh made through CreateMesh has gone: the backend drops what it made of it.
    virtual void OnMeshDestroyed(MeshHandle /*mesh*/) {}
    const CreatedMesh* FindCreatedMesh(MeshHandle mesh) const { return _meshes.Find(mesh); }
    // A texture made through CreateTexture has gone: likewise.
    virtual void OnTextureDestroyed(TextureHandle /*texture*/) {}
    const FilledTexture* FindFilledTexture(TextureHandle texture) const { return _textures.Find(texture); }

private:
    RenderScene _scene;
    SlotMap<MeshHandle, CreatedMesh> _meshes;
    SlotMap<TextureHandle, FilledTexture> _textures;
    std::vector<std::pair<MeshHandle, Pose>> _queuedMeshes;
    std::vector<Billboard> _queuedBillboards;
    CameraView _view = DefaultCameraView();
    float _renderScale = 1.0f;
    FrameDrawList _frame;
    UiDrawList _ui;
    std::size_t _drawCalls = 0;
    std::size_t _uiDrawCalls = 0;
    std::size_t _framesRendered = 0;
};

// The render scene of the world's render system, for a component to join; null in a world
// without one.
RenderScene* FindRenderScene(const Component& component);

// Adds a renderer, light or environment to the world's render scene (OnEnable), or takes it out
// (OnDisable); nothing in a world without a render system.
template <class T>
void SetInRenderScene(T& member, bool in) {
    if (RenderScene* scene = FindRenderScene(member)) in ? scene->Add(member) : scene->Remove(member);
}

} // namespace rl
