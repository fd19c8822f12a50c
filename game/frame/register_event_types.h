#pragma once

namespace rl {

// Registers the global events, their listeners and reactors. Needs RegisterEngineTypes first.
void RegisterEventTypes();

} // namespace rl
