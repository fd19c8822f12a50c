#pragma once

namespace rl {

// The platform's particle and camera interfaces and their headless implementations.
void RegisterRenderTypes();

} // namespace rl
