#pragma once

namespace rl {

class World;

// Adds the systems of a world without a window, a sound device or a gamepad
// (engine/render/headless_renderer.h, engine/audio/headless_audio.h, engine/haptics/headless_haptics.h)
// and the physics, which needs none of them (engine/physics/bullet_physics.h), as the headless game
// and the tests' worlds run with, so that game code finds a renderer, an audio system, haptics and a
// physics world (World::FindSystem<IPhysics>) wherever it plays.
void RegisterHeadlessSystems(World& world);

} // namespace rl
