#pragma once

#include "engine/scene/engine_system.h"

#include <memory>

namespace rl {

class World;

// Adds the systems of a world without a window, a sound device or a gamepad
// (engine/render/headless_renderer.h, engine/audio/headless_audio.h, engine/haptics/headless_haptics.h)
// and those that need none of them: the physics (engine/physics/bullet_physics.h), the camera rig
// (engine/camera/camera_rig.h), the video clips (engine/video/video_system.h) and the tweens
// (engine/tween/tween_system.h), as the headless game
// and the tests' worlds run with, so that game code finds a renderer, an audio system, haptics, a
// physics world (World::FindSystem<IPhysics>), a camera rig and its clips (IVideo) wherever it plays;
// and the UI (engine/ui/ui_system.h), after `input` when one is given (a bot's, fed by pushed
// events), so that the UI reads each frame's input once it is built.
void RegisterHeadlessSystems(World& world, std::unique_ptr<IEngineSystem> input = nullptr);

} // namespace rl
