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
// reached and the run ended cleanly, else 1. A start that cannot go on (the content does not load)
// is logged as errors and answered at once, without waiting out the frames. The run's log also goes
// to the data folder's ridgeline.log (log::FileLog); no other command writes one.
int PlayHeadless(const PlayOptions& options);

} // namespace rl
