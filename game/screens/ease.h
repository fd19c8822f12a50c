#pragma once
// The easing functions of screen animations: the closed forms of Penner's equations.
//
// These are the screens' own and keep their own conventions, which differ from the engine's tween
// library (engine/tween) on purpose: the Back eases overshoot by 1.7 by default (the library uses
// 1.70158) and t is clamped to 0..1 here (the library does not clamp), so a screen animation never
// runs past either end of its curve however its timer is driven.

#include <cstdint>

namespace rl {

// Designer data names these; their numbers are stored too, so the order is fixed.
enum class Ease : int32_t {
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

inline constexpr int32_t kEaseCount = static_cast<int32_t>(Ease::InOutBounce) + 1;
inline constexpr float kScreenOvershoot = 1.7f;

constexpr bool IsKnownEase(Ease ease) {
    return static_cast<int32_t>(ease) >= 0 && static_cast<int32_t>(ease) < kEaseCount;
}

// The eased progress at t (clamped to 0..1 first). `overshoot` only matters for the Back eases.
// ArgumentOutOfRangeError for "ease" when it is none of the values above.
float GetValue(Ease ease, float t, float overshoot = kScreenOvershoot);

} // namespace rl
