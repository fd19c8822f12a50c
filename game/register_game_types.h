#pragma once

namespace rl {

// Registers every type of the game, in dependency order. Call once at start-up, after the engine's
// (RegisterEngineTypes, engine/register_engine_types.h).
void RegisterGameTypes();

} // namespace rl
