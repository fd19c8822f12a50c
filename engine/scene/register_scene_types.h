#pragma once

namespace rl {

// Registers the value types and the scene's object types (Object, GameObject, Component, Asset),
// which every other module's types build on. Called by RegisterEngineTypes.
void RegisterSceneTypes();

} // namespace rl
