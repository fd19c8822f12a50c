#pragma once
// Where frame deltas come from. The desktop loop reads a steady clock; tests and the headless
// runner drive a manual one by hand (engine/core/clock.h has both).

namespace rl {

class IClock {
public:
    virtual ~IClock() = default;
    // Seconds since an arbitrary fixed point; never goes backwards.
    virtual double NowSeconds() = 0;
};

} // namespace rl
