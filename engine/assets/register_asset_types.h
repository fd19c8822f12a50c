#pragma once

namespace rl {

// Registers the designer-data types of the engine (Template, Color, Curve). Called by
// RegisterEngineTypes.
void RegisterAssetTypes();

} // namespace rl
