/*
 * Builds the desktop game's set of systems in two stages. The window and the renderer, whose
 * failure ends the call, are made first and held locally; once both exist, they and the rest are
 * handed to the world, which owns them from then on. The order of the AddSystem calls matters, as
 * the notes beside them say.
 */
#include "engine/windowed_systems.h"

#include "engine/camera/camera_rig.h"
#include "engine/core/log.h"
#include "engine/device_systems.h"
#include "engine/input/desktop_browser.h"
#include "engine/input/input_replay.h"
#include "engine/input/input_system.h"
#include "engine/physics/bullet_physics.h"
#include "engine/render/gl_renderer.h"
#include "engine/scene/world.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/font_atlases.h"
#include "engine/ui/locales.h"
#include "engine/ui/ui_system.h"
#include "engine/video/video_system.h"

#include <memory>

#ifdef RIDGELINE_DEBUG_UI
#include "engine/debug_ui/debug_ui.h"
#endif

namespace rl {

GlRenderer* RegisterWindowedSystems(World& world, const WindowOptions& options, std::string& error,
                                    std::unique_ptr<ReplayInput> replay) {
    std::unique_ptr<WindowSystem> window = WindowSystem::Open(options, error);
    if (!window) return nullptr;
    // Nothing is in the world yet, so a failure here returns with it untouched, and the local
    // `window` closes the window and its context on the way out.
    std::unique_ptr<GlRenderer> renderer = GlRenderer::Create(*window, {}, error);
    if (!renderer) return nullptr;
    // The move passes on ownership and leaves the object where it is, so the `*window` given to
    // the renderer is still the same window.
    WindowSystem& addedWindow = world.AddSystem(std::move(window));
    // Right after the window, whose events of the frame it then turns into the frame's state.
    if (replay) {
        world.AddSystem(std::move(replay));
    } else {
        InputOptions input;
        input.gamepads = true;
        // The window keeps this as a plain pointer. With a replay the call is skipped, its pointer
        // stays null and ReadEvents passes over the input.
        addedWindow.HandEventsTo(&world.AddSystem(std::make_unique<InputSystem>(input)));
    }
    world.AddSystem(std::make_unique<BulletPhysics>());
    GlRenderer& added = world.AddSystem(std::move(renderer));
    RegisterDeviceSystems(world);
    world.AddSystem(std::make_unique<CameraRig>());
    world.AddSystem(std::make_unique<VideoSystem>(world));
    // After the window, whose pointers it reads at the start of each frame.
    world.AddSystem(std::make_unique<ui::UiSystem>());
    world.AddSystem(std::make_unique<ui::Locales>(world));
    world.AddSystem(std::make_unique<ui::FontAtlases>());
    world.AddSystem(std::make_unique<DesktopBrowser>());
    world.AddSystem(std::make_unique<TweenSystem>(world));
#ifdef RIDGELINE_DEBUG_UI
    // Last, so that it draws over everything else of the UI pass.
    WindowSystem& shown = *world.FindSystem<WindowSystem>();
    // Kept apart from `error`: a debug UI that cannot be made is only logged, and the call still
    // succeeds.
    std::string why;
    if (std::unique_ptr<DebugUi> debugUi = DebugUi::Create(shown, why))
        world.AddSystem(std::move(debugUi));
    else
        log::Info(nullptr, "No debug UI: {}.", why);
#endif
    return &added;
}

} // namespace rl
