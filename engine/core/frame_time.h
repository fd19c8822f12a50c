#pragma once
// Time as the frame callbacks see it. Game time is scaled (a scale of 0 freezes it: nothing that
// counts game time moves, fixed steps stop); unscaled time always runs, for screens and loaders
// that must work while the game is frozen.

#include <cstdint>

namespace rl {

struct FrameTime {
    double deltaTime = 0.0;         // scaled seconds since the previous frame
    double unscaledDeltaTime = 0.0; // real seconds since the previous frame
    double time = 0.0;              // scaled seconds since the world started
    double unscaledTime = 0.0;
    // Seconds of game time per fixed step. One step per 60 Hz frame: a longer step leaves some
    // frames without a step, and whatever moves in fixed steps judders on screen.
    double fixedDeltaTime = 1.0 / 60.0;
    double fixedTime = 0.0; // game time at the current (or last) fixed step
    // How far game time has gone from the last fixed step towards the next, 0 to 1 (the carried
    // accumulator over fixedDeltaTime), set after the frame's fixed steps. Simulated bodies are
    // drawn this far between their last two poses, so that motion is smooth when frames and steps
    // do not line up.
    double interpolation = 0.0;
    // The frame's scale of game time: the smallest that World::TimeScales() holds as the frame starts.
    // Ask there: the world sets this field, and a value written here is replaced as the next frame starts.
    double timeScale = 1.0;
    int64_t frameCount = 0; // frames completed
    // A slow frame runs at most this many fixed steps: each step costs a physics step, so a frame
    // that catches up on many makes the next one slower still. The rest of the backlog is dropped,
    // and game time (time, deltaTime) loses it too, so it never runs ahead of fixedTime.
    int maxFixedStepsPerFrame = 4;
    // A real-time frame longer than this counts as this long (a debugger pause, a stalled disk).
    double maximumDeltaTime = 1.0 / 3.0;
};

} // namespace rl
