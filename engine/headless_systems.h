#pragma once

namespace rl {

class World;

// Adds the systems of a world without a window or a sound device (engine/render/headless_renderer.h,
// engine/audio/headless_audio.h) and those that need neither: the physics
// (engine/physics/bullet_physics.h), the camera rig (engine/camera/camera_rig.h) and the video clips
// (engine/video/video_system.h), as the headless game and the tests' worlds run with, so that game
// code finds a renderer, an audio system, a physics world (World::FindSystem<IPhysics>), a camera rig
// and its clips (IVideo) wherever it plays.
void RegisterHeadlessSystems(World& world);

} // namespace rl
