#pragma once

namespace rl {

// Materials, mesh renderers, lights and render environments with their designer data.
void RegisterRenderTypes();

} // namespace rl
