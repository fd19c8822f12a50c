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
    double fixedDeltaTime = 0.02; // seconds of game time per fixed step; usually 0.02
    double fixedTime = 0.0;       // game time at the current (or last) fixed step
    double timeScale = 1.0;
    int64_t frameCount = 0; // frames completed
    // A slow frame runs at most this many fixed steps; the rest of the backlog is dropped so a
    // hitch cannot snowball into ever longer frames.
    int maxFixedStepsPerFrame = 8;
    // A real-time frame longer than this counts as this long (a debugger pause, a stalled disk).
    double maximumDeltaTime = 1.0 / 3.0;
};

} // namespace rl
