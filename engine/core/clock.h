#pragma once
// The clocks frame deltas come from (platform/clock.h): the desktop loop reads a steady one; tests
// and the headless runner drive a manual one by hand.

#include "platform/clock.h"

namespace rl {

class SteadyClock final : public IClock {
public:
    double NowSeconds() override;
};

class ManualClock final : public IClock {
public:
    double NowSeconds() override { return _now; }
    void Advance(double seconds) { _now += seconds; }

private:
    double _now = 0.0;
};

} // namespace rl
