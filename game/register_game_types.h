#pragma once

namespace rl {

// Registers every type of the engine and the game, in dependency order. Call once at start-up.
void RegisterGameTypes();

} // namespace rl
