/*
 * Blends colour keys over time: the constructor checks their order once, and Evaluate relies on it
 * for the segment lookup.
 */
#include "engine/core/gradient.h"

#include "engine/core/timed_keys.h"

namespace rl {

Gradient::Gradient(std::vector<GradientKey> keys)
    : _keys(std::move(keys)) {
    RequireTimeOrder(_keys, "Gradient: key");
}

Color Gradient::Evaluate(float time) const {
    if (_keys.empty()) return Color{};
    if (time <= _keys.front().time) return _keys.front().color;
    if (time >= _keys.back().time) return _keys.back().color;
    auto upper = SegmentEnd(_keys, time);
    const GradientKey& k0 = *(upper - 1);
    const GradientKey& k1 = *upper;
    // Keys at 1 and 3 with time 1.5 give s = 0.25, so each channel goes a quarter of the way to
    // k1.
    const float s = (time - k0.time) / (k1.time - k0.time);
    const auto mix = [s](float a, float b) { return a + (b - a) * s; };
    return {mix(k0.color.r, k1.color.r), mix(k0.color.g, k1.color.g), mix(k0.color.b, k1.color.b),
            mix(k0.color.a, k1.color.a)};
}

} // namespace rl
