#pragma once
// The window the drawing tests draw in: 480 x 270, without vsync (the tests step as fast as they
// can), over one empty loaded scene "test". Null, with the reason in `error`, where no window can
// be opened; the caller skips then.

#include "engine/render/gl_renderer.h"
#include "engine/scene/world.h"
#include "engine/windowed_systems.h"

#include <string>

namespace rl::test {

inline GlRenderer* OpenTestWindow(World& world, bool gles, std::string& error) {
    WindowOptions options;
    options.size = {480, 270};
    options.gles = gles;
    options.vsync = false;
    GlRenderer* renderer = RegisterWindowedSystems(world, options, error);
    if (!renderer) return nullptr;
    world.RegisterScene("test", [](Scene&) {});
    world.LoadScene("test");
    return renderer;
}

} // namespace rl::test
