#pragma once
// The game's two scenes, read from the content folder: the start-up scene (build index 0), which
// loads the rest behind its loading screen, and the game scene (1), loaded anew for every level
// attempt. Both are read on the loader's thread when loaded asynchronously.
//
// A scene of the game's own that cannot be built leaves nothing to play, since the scene it was to
// replace is gone by then: after the world logs the load's error, the run ends with exit code 1.

#include "engine/assets/content_error.h"

#include <vector>

namespace rl {

class World;

// Registers the game's scenes and loads the start-up scene at once. Needs a world that reads a
// content folder (WorldServices::contentRoot). Answers what stops the game from starting (no
// content folder, or the errors of the start-up scene file and the files it needs, each naming
// its file and field); nothing is thrown for bad designer data, so each caller decides how the
// player sees it.
std::vector<ContentError> StartGame(World& world);

inline constexpr const char* kStartupScene = "startup";
inline constexpr const char* kGameScene = "game";

} // namespace rl
