#pragma once
// Type registration for the benchmark executable. Registering a type twice throws, and several
// benchmark files need the game's types, so every one of them goes through this guard.

namespace rl::bench {

// Registers the engine's and the game's types the first time it is called; later calls do nothing.
void EnsureGameTypesRegistered();

} // namespace rl::bench
