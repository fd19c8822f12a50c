#pragma once

namespace rl {

class World;

// Adds the systems of a world without a window or a sound device (engine/render/headless_renderer.h,
// engine/audio/headless_audio.h), and the physics and the video clips, which need neither
// (engine/physics/bullet_physics.h, engine/video/video_system.h), as the headless game and the
// tests' worlds run with, so that game code finds a renderer, an audio system, a physics world
// (World::FindSystem<IPhysics>) and its clips (IVideo) wherever it plays.
void RegisterHeadlessSystems(World& world);

} // namespace rl
