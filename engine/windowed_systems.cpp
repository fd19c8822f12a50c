#include "engine/windowed_systems.h"

#include "engine/camera/camera_rig.h"
#include "engine/device_systems.h"
#include "engine/physics/bullet_physics.h"
#include "engine/render/gl_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/font_atlases.h"
#include "engine/ui/locales.h"
#include "engine/ui/ui_system.h"
#include "engine/video/video_system.h"

#include <memory>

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
    // After the window, whose pointers it reads at the start of each frame.
    world.AddSystem(std::make_unique<ui::UiSystem>());
    world.AddSystem(std::make_unique<ui::Locales>(world));
    world.AddSystem(std::make_unique<ui::FontAtlases>());
    return &added;
}

} // namespace rl
