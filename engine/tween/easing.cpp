/*
 * Maps a tween's progress to the share of the way covered, with one closed formula per ease.
 * EaseValue depends on its arguments alone and picks the formula with a switch; small helpers hold
 * the shapes that several cases share. InOut eases other than the sine have two branches that
 * split at t = 0.5, and a change to one must still meet the other there.
 */
#include "engine/tween/easing.h"

#include <cmath>
#include <numbers>

namespace rl {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four arcs of one parabola, each shifted and raised. Since n is d squared, neighbouring arcs meet
// at exactly 1, where the bounce hits. At t = 0.5 the second arc applies: t becomes about -0.045,
// and the result is 0.015625 + 0.75 = 0.765625.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float RootOf(float radicand) {
    // InCirc at t = 1.5 has radicand -1.25, so the root is 0 and the ease gives 1.
    return std::sqrt(std::fmax(radicand, 0.0f));
}

// The InOut form of a power ease: In over the first half, its mirror over the second.
float InOutPower(float t, float power) {
    // The factor makes the first half end at 0.5: for power 3, 4 * 0.125. Past t = 1 the second
    // base is negative, so power has to be whole; a fractional one would give NaN.
    return t < 0.5f ? std::pow(2.0f, power - 1.0f) * std::pow(t, power)
                    : 1.0f - std::pow(-2.0f * t + 2.0f, power) / 2.0f;
}

} // namespace

float EaseValue(EaseType ease, float t, float overshoot) {
    const float s = overshoot;
    switch (ease) {
    case EaseType::Linear:
        return t;
    case EaseType::InSine:
        return 1.0f - std::cos(t * kPi / 2.0f);
    case EaseType::OutSine:
        return std::sin(t * kPi / 2.0f);
    case EaseType::InOutSine:
        return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case EaseType::InQuad:
        return t * t;
    case EaseType::OutQuad:
        return 1.0f - (1.0f - t) * (1.0f - t);
    case EaseType::InOutQuad:
        return InOutPower(t, 2.0f);
    case EaseType::InCubic:
        return t * t * t;
    case EaseType::OutCubic:
        return 1.0f - std::pow(1.0f - t, 3.0f);
    case EaseType::InOutCubic:
        return InOutPower(t, 3.0f);
    case EaseType::InQuart:
        return std::pow(t, 4.0f);
    case EaseType::OutQuart:
        return 1.0f - std::pow(1.0f - t, 4.0f);
    case EaseType::InOutQuart:
        return InOutPower(t, 4.0f);
    case EaseType::InQuint:
        return std::pow(t, 5.0f);
    case EaseType::OutQuint:
        return 1.0f - std::pow(1.0f - t, 5.0f);
    case EaseType::InOutQuint:
        return InOutPower(t, 5.0f);
    // The exponential eases would miss their ends by 2^-10: they are pinned there.
    case EaseType::InExpo:
        return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
    case EaseType::OutExpo:
        return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case EaseType::InOutExpo:
        if (t == 0.0f || t == 1.0f) return t;
        return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                        : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case EaseType::InCirc:
        return 1.0f - RootOf(1.0f - t * t);
    case EaseType::OutCirc:
        return RootOf(1.0f - (t - 1.0f) * (t - 1.0f));
    case EaseType::InOutCirc:
        return t < 0.5f ? (1.0f - RootOf(1.0f - 4.0f * t * t)) / 2.0f
                        : (RootOf(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) / 2.0f;
    case EaseType::InBack:
        // The subtracted square pulls the value below zero first: with the default overshoot, t =
        // 0.5 gives about -0.088. An overshoot of 0 leaves a plain cubic.
        return (s + 1.0f) * t * t * t - s * t * t;
    case EaseType::OutBack: {
        // Running u from -1 to 0 makes this InBack mirrored, so it passes 1 and comes back.
        const float u = t - 1.0f;
        return 1.0f + (s + 1.0f) * u * u * u + s * u * u;
    }
    case EaseType::InOutBack: {
        // Each half covers half the way, which would halve the pull; the larger c restores it to
        // about 0.1 for the default overshoot.
        const float c = s * 1.525f;
        const float u = 2.0f * t;
        return t < 0.5f ? (u * u * ((c + 1.0f) * u - c)) / 2.0f
                        : ((u - 2.0f) * (u - 2.0f) * ((c + 1.0f) * (u - 2.0f) + c) + 2.0f) / 2.0f;
    }
    case EaseType::InElastic:
        // Without this the formula would start at about -0.0005 instead of 0.
        if (t == 0.0f || t == 1.0f) return t;
        return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * (2.0f * kPi / 3.0f));
    case EaseType::OutElastic:
        if (t == 0.0f || t == 1.0f) return t;
        return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
    case EaseType::InOutElastic: {
        if (t == 0.0f || t == 1.0f) return t;
        // At t = 0.5 the wave is -1, so both branches give 0.5.
        const float wave = std::sin((20.0f * t - 11.125f) * (2.0f * kPi / 4.5f));
        return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * wave) / 2.0f
                        : std::pow(2.0f, -20.0f * t + 10.0f) * wave / 2.0f + 1.0f;
    }
    case EaseType::InBounce:
        // OutBounce turned about its centre: t = 0.5 gives 1 - 0.765625 = 0.234375.
        return 1.0f - OutBounce(1.0f - t);
    case EaseType::OutBounce:
        return OutBounce(t);
    case EaseType::InOutBounce:
        return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                        : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value that names no ease, such as one cast from a bad integer; it then
    // eases linearly.
    return t;
}

} // namespace rl
