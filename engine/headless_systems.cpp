#include "engine/headless_systems.h"

#include "engine/audio/headless_audio.h"
#include "engine/camera/camera_rig.h"
#include "engine/haptics/headless_haptics.h"
#include "engine/physics/bullet_physics.h"
#include "engine/render/headless_renderer.h"
#include "engine/scene/world.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/font_atlases.h"
#include "engine/ui/locales.h"
#include "engine/ui/ui_system.h"
#include "engine/video/video_system.h"

#include <memory>

namespace rl {

void RegisterHeadlessSystems(World& world, std::unique_ptr<IEngineSystem> input) {
    // The physics before the renderer, as in a window: each fixed step's poses are on their objects
    // by the time the renderer records them to draw between steps.
    world.AddSystem(std::make_unique<BulletPhysics>());
    world.AddSystem(std::make_unique<HeadlessRenderer>());
    world.AddSystem(std::make_unique<HeadlessAudio>());
    world.AddSystem(std::make_unique<HeadlessHaptics>());
    world.AddSystem(std::make_unique<CameraRig>());
    world.AddSystem(std::make_unique<VideoSystem>(world));
    world.AddSystem(std::make_unique<TweenSystem>(world));
    if (input) world.AddSystem(std::move(input));
    world.AddSystem(std::make_unique<ui::UiSystem>());
    world.AddSystem(std::make_unique<ui::Locales>(world));
    world.AddSystem(std::make_unique<ui::FontAtlases>());
}

} // namespace rl
