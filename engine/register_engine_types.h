#pragma once

namespace rl {

// Registers the types of every engine module (value types, scene objects, designer data, the
// headless render's components, the physics' components) and the files they play (video clips), and
// lets worlds read their content folders. Call once at start-up, before the game's types and any
// other that build on them.
void RegisterEngineTypes();

} // namespace rl
