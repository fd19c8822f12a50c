#include "engine/windowed_systems.h"

#include "engine/camera/camera_rig.h"
#include "engine/core/log.h"
#include "engine/device_systems.h"
#include "engine/physics/bullet_physics.h"
#include "engine/render/gl_renderer.h"
#include "engine/scene/world.h"
#include "engine/video/video_system.h"

#include <memory>

#ifdef RIDGELINE_DEBUG_UI
#include "engine/debug_ui/debug_ui.h"
#endif

namespace rl {

GlRenderer* RegisterWindowedSystems(World& world, const WindowOptions& options, std::string& error) {
    std::unique_ptr<WindowSystem> window = WindowSystem::Open(options, error);
    if (!window) return nullptr;
    std::unique_ptr<GlRenderer> renderer = GlRenderer::Create(*window, {}, error);
    if (!renderer) return nullptr;
    world.AddSystem(std::move(window));
    world.AddSystem(std::make_unique<BulletPhysics>());
    GlRenderer& added = world.AddSystem(std::move(renderer));
    RegisterDeviceSystems(world);
    world.AddSystem(std::make_unique<CameraRig>());
    world.AddSystem(std::make_unique<VideoSystem>(world));
#ifdef RIDGELINE_DEBUG_UI
    // Last, so that it draws over everything else of the UI pass.
    WindowSystem& shown = *world.FindSystem<WindowSystem>();
    std::string why;
    if (std::unique_ptr<DebugUi> debugUi = DebugUi::Create(shown, why))
        world.AddSystem(std::move(debugUi));
    else
        log::Info(nullptr, "No debug UI: {}.", why);
#endif
    return &added;
}

} // namespace rl
