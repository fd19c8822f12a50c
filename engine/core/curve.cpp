#include "engine/core/curve.h"

#include "engine/core/errors.h"

#include <algorithm>
#include <string>

namespace rl {

Curve::Curve(std::vector<Keyframe> keys)
    : _keys(std::move(keys)) {
    auto misplaced = std::adjacent_find(_keys.begin(), _keys.end(),
                                        [](const Keyframe& a, const Keyframe& b) { return b.time < a.time; });
    if (misplaced != _keys.end())
        throw ArgumentError("Curve: keyframe times must not decrease; " +
                            std::to_string((misplaced + 1)->time) + " follows " +
                            std::to_string(misplaced->time) + ".");
}

float Curve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    if (time <= _keys.front().time) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;
    // The first key after `time`; the one before it starts the segment. Keys at equal times are
    // never a segment's ends, since `time` lies strictly before the upper one.
    auto upper = std::upper_bound(_keys.begin(), _keys.end(), time,
                                  [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& k0 = *(upper - 1);
    const Keyframe& k1 = *upper;
    const float span = k1.time - k0.time;
    const float s = (time - k0.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

} // namespace rl
