#pragma once
// The standard pulse patterns (platform/haptics.h) as rumble: each a few pulses of the gamepad's two
// motors, the low-frequency one (a heavy, dull shake) and the high-frequency one (a light buzz),
// and the player that hands them out as their time comes, frame by frame.

#include "platform/haptics.h"

#include <cstddef>
#include <span>
#include <vector>

namespace rl {

struct HapticPulse {
    double start = 0.0;   // seconds after the pattern starts
    double seconds = 0.0; // how long the motors run
    float low = 0.0f;     // the low-frequency motor's strength, 0 to 1
    float high = 0.0f;    // the high-frequency motor's
};

// In order of start, none overlapping the next.
std::span<const HapticPulse> PulsesOf(HapticPattern pattern);

class HapticPlayer {
public:
    // Starts `pattern` at `now` (seconds on any steady clock), dropping what was left of the one
    // before.
    void Play(HapticPattern pattern, double now);
    // The pulses whose start has come by `now` and were not handed out yet, oldest first. A pulse
    // handed out late runs its whole length.
    std::vector<HapticPulse> Due(double now);

private:
    std::span<const HapticPulse> _pulses;
    std::size_t _next = 0;
    double _started = 0.0;
};

} // namespace rl
