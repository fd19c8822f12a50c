#pragma once
// Running the game: the world, its store and content, the scenes it plays.

#include <filesystem>

namespace rl {

struct PlayOptions {
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    int frames = 600; // of 1/60 s
};

// Starts in the start-up scene and runs `frames` frames headless; 0 when the game scene was
// reached and the run ended cleanly, 1 otherwise.
int PlayHeadless(const PlayOptions& options);

} // namespace rl
