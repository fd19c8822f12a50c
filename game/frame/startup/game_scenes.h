#pragma once
// The game's two scenes, read from the content folder: the start-up scene (build index 0), which
// loads the rest behind its loading screen, and the game scene (1), loaded anew for every level
// attempt. Both are read on the loader's thread when loaded asynchronously.

namespace rl {

class World;

// Needs a world that reads a content folder (WorldServices::contentRoot).
void RegisterGameScenes(World& world);

inline constexpr const char* kStartupScene = "startup";
inline constexpr const char* kGameScene = "game";

} // namespace rl
