#pragma once
// Running the game: the world, its store and content, the scenes it plays.

#include <chrono>
#include <filesystem>

namespace rl {

struct PlayOptions {
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    int frames = 600;                   // headless, of 1/60 s; in the window, -1 runs until it is closed
    bool gles = false;                  // the window's context: OpenGL ES 3.0 instead of OpenGL 3.3
    std::filesystem::path screenshot{}; // in the window: the last of the frames, as a PNG file
    // When the run was asked for, for the log's "s after launch" of the first frame and the game scene.
    std::chrono::steady_clock::time_point launched = std::chrono::steady_clock::now();
};

// Starts in the start-up scene and runs `frames` frames headless; 0 when the game scene was
// reached and the run ended cleanly, else 1. A start that cannot go on (the content does not load)
// is logged as errors and answered at once, without waiting out the frames. The run's log also goes
// to the data folder's ridgeline.log (log::FileLog); no other command writes one.
int PlayHeadless(const PlayOptions& options);

// The same in the window, frames as fast as the display shows them (vsync), until the window is
// closed or `frames` have run. Without a display, or without the OpenGL it needs, it says so,
// naming --headless, and answers 1. With a screenshot it answers 1 as well when the picture could
// not be saved. The player's render scale is the store's "render.scale" (0.25 to 1; 1 when unset).
int PlayWindowed(const PlayOptions& options);

} // namespace rl
