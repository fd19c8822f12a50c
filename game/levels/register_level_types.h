#pragma once

namespace rl {

// Registers the level flow's types. Needs RegisterEngineTypes first.
void RegisterLevelTypes();

} // namespace rl
