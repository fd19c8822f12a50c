/*
 * Evaluates a keyframe curve by finding the segment around the time and blending its two keys with
 * Hermite weights.
 */
#include "engine/core/curve.h"

#include "engine/core/timed_keys.h"

namespace rl {

Curve::Curve(std::vector<Keyframe> keys)
    : _keys(std::move(keys)) {
    RequireTimeOrder(_keys, "Curve: keyframe");
}

float Curve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    if (time <= _keys.front().time) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;
    auto upper = SegmentEnd(_keys, time);
    const Keyframe& k0 = *(upper - 1);
    const Keyframe& k1 = *upper;
    const float span = k1.time - k0.time;
    const float s = (time - k0.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // At s = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125. Tangents are slopes per unit of time
    // while s runs from 0 to 1, hence the factor span below.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

} // namespace rl
