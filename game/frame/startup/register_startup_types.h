#pragma once

namespace rl {

// Registers the start-up scene's and the composition roots' types. Needs RegisterFrameTypes and
// RegisterLevelTypes first.
void RegisterStartupTypes();

} // namespace rl
