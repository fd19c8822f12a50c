#pragma once
// A designer-drawn curve: keyframes joined by cubic Hermite segments, flat before the first key and
// after the last. Tangents are slopes (value per unit of time) on either side of a key, so a key
// whose tangents differ makes a corner.

#include <vector>

namespace rl {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;  // slope arriving at the key
    float outTangent = 0.0f; // slope leaving the key

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class Curve {
public:
    Curve() = default;
    // Throws ArgumentError unless the keys are in non-decreasing time order (two keys at the same
    // time make a step).
    explicit Curve(std::vector<Keyframe> keys);

    const std::vector<Keyframe>& Keys() const { return _keys; }
    bool IsEmpty() const { return _keys.empty(); }

    // 0 for an empty curve; the first (last) key's value before (after) the keys.
    float Evaluate(float time) const;

    friend bool operator==(const Curve&, const Curve&) = default;

private:
    std::vector<Keyframe> _keys;
};

} // namespace rl
