#pragma once
// Easing: how a tween's progress (0 at its start, 1 at its end) becomes the share of the way its
// value has gone. Each ease is its closed form evaluated as it is, with no clamping of t: at t = 0
// every ease gives 0 and at t = 1 it gives 1, in between Back and Elastic overshoot, and outside
// 0..1 (which a tween never asks for) the formula simply goes on. The one exception is Circ, whose
// square root is of 0 where its radicand would be negative, so that no ease ever gives NaN.
//
// A tween without an ease of its own eases with OutQuad (kDefaultEase): it starts briskly and
// settles, which suits most game motion. The screens' tweener keeps defaults of its own.
//
// A designer-drawn curve (engine/core/curve.h) is an ease too: its value at t, whatever it is.

#include "engine/core/curve.h"

#include <cstdint>

namespace rl {

enum class EaseType : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr EaseType kDefaultEase = EaseType::OutQuad;
// How far Back pulls past its ends: about 10% of the way.
inline constexpr float kDefaultOvershoot = 1.70158f;

// The share of the way at progress `t`. `overshoot` matters to Back only.
float EaseValue(EaseType ease, float t, float overshoot = kDefaultOvershoot);

struct Easing {
    EaseType ease = kDefaultEase;
    float overshoot = kDefaultOvershoot;
    Curve curve; // with keys, it replaces `ease`

    float Evaluate(float t) const {
        return curve.IsEmpty() ? EaseValue(ease, t, overshoot) : curve.Evaluate(t);
    }
};

} // namespace rl
