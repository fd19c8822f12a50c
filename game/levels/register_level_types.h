#pragma once

namespace rl {

// Registers the level flow's types. Needs RegisterEngineTypes, RegisterAutomatonTypes and
// RegisterScreenTypes first.
void RegisterLevelTypes();

} // namespace rl
