/*
 * Maps progress onto a quarter circle: at 0.5 both gains are about 0.707, and NaN counts as a
 * finished fade.
 */
#include "engine/audio/cross_fade.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rl {

CrossFadeGains EqualPowerCrossFade(double progress) {
    const double angle = std::clamp(std::isnan(progress) ? 1.0 : progress, 0.0, 1.0) * std::numbers::pi / 2.0;
    return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

} // namespace rl
