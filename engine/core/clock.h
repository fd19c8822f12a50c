#pragma once
// Where frame deltas come from. The desktop loop reads a steady clock; tests and the headless
// runner drive a manual one by hand.

namespace rl {

class IClock {
public:
    virtual ~IClock() = default;
    // Seconds since an arbitrary fixed point; never goes backwards.
    virtual double NowSeconds() = 0;
};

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
