#pragma once
// The systems of the desktop game: the window (engine/window/window_system.h) and the input it hands
// its events to (engine/input/input_system.h, with the gamepads), the physics, the
// OpenGL renderer drawing in the window (engine/render/gl_renderer.h), the sound device and rumble
// (engine/device_systems.h), the camera rig, the video clips and the desktop's browser for links
// (engine/input/desktop_browser.h). The window and the input come first, so that
// their events are read before anything else runs in a frame; the renderer after the physics, so that each
// fixed step's poses are on their objects when it records them.

#include "engine/input/input_replay.h"
#include "engine/window/window_system.h"

#include <memory>
#include <string>

namespace rl {

class GlRenderer;
class World;

// The renderer, or null with `error` saying why the window or its renderer could not be made
// (no display, no such OpenGL); the world then has none of these systems. With `replay`, the
// recording's input stands where the input system would be and the devices are not read: the
// window hands its events to no input.
GlRenderer* RegisterWindowedSystems(World& world, const WindowOptions& options, std::string& error,
                                    std::unique_ptr<ReplayInput> replay = nullptr);

} // namespace rl
