#pragma once
// The scenes the executable plays, built in code until scenes and templates are read from the
// content folder.

namespace rl {

class World;

// Registers the "game" scene: a root container holding the level progress and the level sequence,
// and a level object whose Resolver injects them into the component that announces the level.
void RegisterGameScenes(World& world);

} // namespace rl
