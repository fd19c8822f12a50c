#pragma once

namespace rl {

// Registers the designer-data types of the engine (Template, ProjectSettings, Color, Curve) and
// installs how worlds open their content folder (World::SetContentOpener). Called by
// RegisterEngineTypes.
void RegisterAssetTypes();

} // namespace rl
