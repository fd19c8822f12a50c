#pragma once

namespace rl {

// The platform's particle and camera interfaces and their headless implementations; materials,
// mesh renderers, lights and render environments with their designer data.
void RegisterRenderTypes();

} // namespace rl
