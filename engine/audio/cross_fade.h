#pragma once
// The gains of a cross-fade between two pieces of music: equal power (the sum of their squares is
// always 1), so the loudness holds through the middle of the fade instead of dipping as it would
// with linear gains.

namespace rl {

struct CrossFadeGains {
    float outgoing = 1.0f;
    float incoming = 0.0f;
};

// `progress` from 0 (only the outgoing piece) to 1 (only the incoming one), clamped.
CrossFadeGains EqualPowerCrossFade(double progress);

} // namespace rl
