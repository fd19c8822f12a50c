#pragma once

namespace rl {

// Registers the engine's own types (value types, Object, GameObject, Component, Asset). Call once
// at start-up, before any module that builds on them.
void RegisterEngineTypes();

} // namespace rl
