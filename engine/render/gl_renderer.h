#pragma once
// The renderer of the desktop window, on OpenGL 3.3 core or OpenGL ES 3.0 through libepoxy (no
// header of which this one includes), drawing in the window's context (engine/window).
//
// A frame: the sun's shadow map (the casters within its shadow distance of the camera), then the
// scene's batches (one instanced draw call each), the sky behind them, the billboards blended over
// them, far ones first; at a render scale below 1 all of that into a smaller picture stretched over
// the window. The UI pass draws over it (but its quads at alpha 0, which would change no pixel), and
// the frame is shown at the frame's end. What cannot be seen (outside the view or past the fog) is
// left out; a round primitive small on screen, and every one in the shadow map, is drawn from its
// coarse mesh (a second draw call for its batch). Before the UI's quads, each UI model view the
// pass shows has its object drawn the same way into a texture of its own (a framebuffer with colour
// and depth, of the cell's size), transparent where the sky would be; with none shown, nothing of
// this is done.
//
// What the GPU holds is made on the main thread when first drawn: a mesh per primitive shape,
// model mesh or created mesh, a texture per image or texture code fills; those of a model or image
// asset go at the end of the frame in which the asset has gone, those of a created mesh or texture
// when it is destroyed. A texture code fills goes up again only when its pixels' version changes. A glTF
// model's meshes are in its file's right-handed frame: they are mirrored across X into the engine's
// (front +Z and up +Y stay), which keeps their winding counter-clockwise seen from the front.
//
// A context that reports it was reset, or that the window cannot make current again, ends the run
// with exit code 1 and one error line; nothing more is drawn.

#include "engine/assets/import/image_import.h"
#include "engine/render/render_system.h"
#include "platform/window.h"

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

namespace rl {

class WindowSystem;

struct GlRendererOptions {
    // Texels a side. Each lit pixel looks the sun up in it: on a software renderer the lookups, not the
    // size, are the cost, and a larger map is mostly memory and clearing.
    int shadowMapSize = 1024;
};

class GlRenderer final : public RenderSystem {
public:
    // Compiles the shaders in the window's current context (of the mesh shader's variants only the
    // sunlit one: the others when first drawn); null, with `error` saying why, when it cannot. The
    // window must outlive the renderer (registered before it, it is destroyed after).
    static std::unique_ptr<GlRenderer> Create(WindowSystem& window, const GlRendererOptions& options,
                                              std::string& error);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    Viewport ScreenViewport() const override;
    void OnFrameStart(World& world) override;
    // Captures the frame when asked, shows it, and lets go of what gone assets held.
    void OnFrameEnd(World& world) override;

    // The next frame, as it is shown (the UI pass included), kept in CapturedFrame from the end of
    // that frame on; RGBA rows from the top, at the window's drawable size.
    void RequestCapture();
    const std::optional<ImageData>& CapturedFrame() const { return _captured; }

    // The 3D pass's resolution in the last frame: the drawable's times the render scale.
    WindowSize RenderSize() const { return _renderSize; }
    // Instances the last frame drew in its 3D pass, of those collected: the rest could not be seen.
    std::size_t InstancesDrawnLastFrame() const { return _instancesDrawn; }
    // Meshes and textures on the GPU.
    std::size_t GpuMeshCount() const;
    std::size_t GpuTextureCount() const;
    // Times pixels of a texture code fills went to the GPU: once per version drawn.
    std::size_t FilledTextureUploads() const;
    // "OpenGL ES 3.0 Mesa 22.3.6 (llvmpipe ...)": for the log and bug reports.
    const std::string& Description() const { return _description; }

protected:
    std::size_t DrawFrame(const FrameDrawList& frame) override;
    std::size_t DrawUiList(const UiDrawList& list) override;
    void OnMeshDestroyed(MeshHandle mesh) override;
    void OnTextureDestroyed(TextureHandle texture) override;

private:
    struct Gl;
    GlRenderer(WindowSystem& window, std::unique_ptr<Gl> gl);
    void Lose(World& world, const std::string& why);
    // The scene's picture has its sky behind it; a UI model view's is transparent there.
    enum class SceneBackground : uint8_t { Sky, Clear };
    // Draws `frame` into `target` (0 the window) at `size` pixels, shaped (its aspect, its detail) as
    // `shape`; answers the instances drawn. The draw calls go to the frame's count.
    std::size_t DrawScene(const FrameDrawList& frame, unsigned target, WindowSize size, WindowSize shape,
                          SceneBackground background);
    void DrawSky(const FrameDrawList& frame, const glm::mat4& viewProjection);
    // The UI's model views into their pictures, before the quads that show them; answers the draw calls.
    std::size_t DrawModelPasses(const UiDrawList& list);

    WindowSystem& _window;
    std::unique_ptr<Gl> _gl;
    std::string _description;
    bool _lost = false;
    bool _captureRequested = false;
    std::optional<ImageData> _captured;
    WindowSize _renderSize;
    std::size_t _instancesDrawn = 0;
};

} // namespace rl
