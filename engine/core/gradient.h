#pragma once
// A designer-drawn colour gradient: colours at times, blended linearly between them channel by
// channel (alpha too), flat before the first key and after the last. A particle's colour over its
// life is one, its age running from 0 at birth to 1 at death.

#include "engine/core/color.h"

#include <vector>

namespace rl {

struct GradientKey {
    float time = 0.0f;
    Color color;

    friend bool operator==(const GradientKey&, const GradientKey&) = default;
};

class Gradient {
public:
    Gradient() = default;
    // Throws ArgumentError unless the keys are in non-decreasing time order (two keys at the same
    // time make a sudden change).
    explicit Gradient(std::vector<GradientKey> keys);

    const std::vector<GradientKey>& Keys() const { return _keys; }
    bool IsEmpty() const { return _keys.empty(); }

    // Opaque white for an empty gradient, so that an unset one leaves what it tints unchanged.
    Color Evaluate(float time) const;

    friend bool operator==(const Gradient&, const Gradient&) = default;

private:
    std::vector<GradientKey> _keys;
};

} // namespace rl
