#pragma once
// Touch feedback as the game asks for it: one of the standard pulse patterns, played at once on the
// player's gamepad as rumble where there is one, and nothing where there is none. A pattern asked
// for while another plays replaces it.

#include <cstdint>

namespace rl {

enum class HapticPattern : uint8_t {
    Selection,    // a tick: a choice moved on (a wheel's segment, a list's item)
    Success,      // a task done
    Warning,      // something needs attention
    Failure,      // a task failed
    LightImpact,  // a small collision
    MediumImpact, // a moderate one
    HeavyImpact,  // a large one
    RigidImpact,  // a hard, sharp one
    SoftImpact,   // a soft, dull one
    Count,
};

class IHaptics {
public:
    virtual ~IHaptics() = default;

    virtual void Play(HapticPattern pattern) = 0;
};

} // namespace rl
