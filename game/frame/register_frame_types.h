#pragma once

namespace rl {

// Registers the dependency framework's types. Needs RegisterEngineTypes first.
void RegisterFrameTypes();

} // namespace rl
