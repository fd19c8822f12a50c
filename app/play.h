#pragma once
// Running the game: the world, its store and content, the scenes it plays.

#include <chrono>
#include <filesystem>
#include <functional>

namespace rl {

class World;

struct PlayOptions {
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    int frames = 600;                   // headless, of 1/60 s; in the window, -1 runs until it is closed
    bool gles = false;                  // the window's context: OpenGL ES 3.0 instead of OpenGL 3.3
    std::filesystem::path screenshot{}; // in the window: the last of the frames, as a PNG file
    // When the run was asked for, for the log's "s after launch" of the first frame and the game scene.
    std::chrono::steady_clock::time_point launched = std::chrono::steady_clock::now();
    // Every frame's delta and input into this file as the run goes (docs/recording.md).
    std::filesystem::path record{};
    // The frames of this recording instead of the clock and the devices, until they end (or
    // `frames` have run, when that is not negative); not with `record`.
    std::filesystem::path replay{};
    // For tests and bots: called before each frame with the world and the frame's number (from 0),
    // then once with the world after the last frame, before the run's end tears it down.
    std::function<void(World&, int frame)> beforeFrame{};
    std::function<void(World&)> afterFrames{};
    // Headless, for a bot: an input system that takes pushed events (InputSystem::Push) as a
    // player's devices would give them, and frames back to back instead of paced.
    bool botInput = false;
};

// Starts in the start-up scene and runs `frames` frames headless; 0 when the game scene was
// reached and the run ended cleanly, else 1. A start that cannot go on (the content does not load)
// is logged as errors and answered at once, without waiting out the frames. The run's log also goes
// to the data folder's ridgeline.log (log::FileLog); no other command writes one.
//
// With `record`, a file that cannot be made ends the run at once with 1, and one that cannot be
// written to later stops the recording, logged, and the run answers 1 at its end. With `replay`, a
// file that cannot be read, is cut short, damaged or of another version is one error naming it
// and where, and the run answers 1 without a frame; one made by another version of the game is
// played after a warning. The replay's frames run back to back, not paced.
int PlayHeadless(const PlayOptions& options);

// The same in the window, frames as fast as the display shows them (vsync), until the window is
// closed or `frames` have run. Without a display, or without the OpenGL it needs, it says so,
// naming --headless, and answers 1. With a screenshot it answers 1 as well when the picture could
// not be saved. The player's render scale is the store's "render.scale" (0.25 to 1; 1 when unset).
int PlayWindowed(const PlayOptions& options);

} // namespace rl
