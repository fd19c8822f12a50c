#include "engine/tween/easing.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace rl {
namespace {

constexpr std::array<float, 5> kTimes{-1.0f, 0.0f, 0.5f, 1.0f, 2.0f};

struct EaseCase {
    Ease ease;
    std::array<double, 5> values; // at kTimes, from each ease's closed form
};

// Outside 0..1 each formula goes on as it is (Circ's root is of 0 where it would be negative).
constexpr EaseCase kEases[] = {
    {Ease::Linear, {-1, 0, 0.5, 1, 2}},
    {Ease::InSine, {1, 0, 0.292893219, 1, 2}},
    {Ease::OutSine, {-1, 0, 0.707106781, 1, 0}},
    {Ease::InOutSine, {1, 0, 0.5, 1, 0}},
    {Ease::InQuad, {1, 0, 0.25, 1, 4}},
    {Ease::OutQuad, {-3, 0, 0.75, 1, 0}},
    {Ease::InOutQuad, {2, 0, 0.5, 1, -1}},
    {Ease::InCubic, {-1, 0, 0.125, 1, 8}},
    {Ease::OutCubic, {-7, 0, 0.875, 1, 2}},
    {Ease::InOutCubic, {-4, 0, 0.5, 1, 5}},
    {Ease::InQuart, {1, 0, 0.0625, 1, 16}},
    {Ease::OutQuart, {-15, 0, 0.9375, 1, 0}},
    {Ease::InOutQuart, {8, 0, 0.5, 1, -7}},
    {Ease::InQuint, {-1, 0, 0.03125, 1, 32}},
    {Ease::OutQuint, {-31, 0, 0.96875, 1, 2}},
    {Ease::InOutQuint, {-16, 0, 0.5, 1, 17}},
    {Ease::InExpo, {9.53674316e-07, 0, 0.03125, 1, 1024}},
    {Ease::OutExpo, {-1023, 0, 0.96875, 1, 0.999999046}},
    {Ease::InOutExpo, {4.65661287e-10, 0, 0.5, 1, 1}},
    {Ease::InCirc, {1, 0, 0.133974596, 1, 1}},
    {Ease::OutCirc, {0, 0, 0.866025404, 1, 0}},
    {Ease::InOutCirc, {0.5, 0, 0.5, 1, 0.5}},
    {Ease::InBack, {-4.40316, 0, -0.0876975, 1, 14.80632}},
    {Ease::OutBack, {-13.80632, 0, 1.0876975, 1, 5.40316}},
    {Ease::InOutBack, {-19.569457, 0, 0.5, 1, 20.569457}},
    {Ease::InElastic, {-4.76837158e-07, 0, -0.015625, 1, -512}},
    {Ease::OutElastic, {513, 0, 1.015625, 1, 1.00000048}},
    {Ease::InOutElastic, {-2.32830644e-10, 0, 0.5, 1, 1}},
    {Ease::InBounce, {-8.25, 0, 0.234375, 1, -6.5625}},
    {Ease::OutBounce, {7.5625, 0, 0.765625, 1, 9.25}},
    {Ease::InOutBounce, {-15.8125, 0, 0.5, 1, 16.8125}},
};

TEST(Easing, EveryEaseFollowsItsClosedFormInsideAndOutsideItsRange) {
    for (const EaseCase& c : kEases)
        for (std::size_t i = 0; i < kTimes.size(); ++i) {
            const double tolerance = 1e-5 * std::max(1.0, std::abs(c.values[i]));
            EXPECT_NEAR(EaseValue(c.ease, kTimes[i]), c.values[i], tolerance)
                << "ease " << static_cast<int>(c.ease) << " at t = " << kTimes[i];
        }
}

TEST(Easing, BackOvershootsByItsGivenAmount) {
    // InBack's dip is deepest where its slope is 0: t = 2s / (3(s + 1)), there -4s^3 / (27(s + 1)^2).
    for (float s : {1.70158f, 3.0f, 0.0f}) {
        const float t = 2.0f * s / (3.0f * (s + 1.0f));
        EXPECT_NEAR(EaseValue(Ease::InBack, t, s), -4.0f * s * s * s / (27.0f * (s + 1.0f) * (s + 1.0f)),
                    1e-6f)
            << s;
    }
}

TEST(Easing, ADrawnCurveReplacesTheEase) {
    Easing easing{Ease::InQuad, kDefaultOvershoot, Curve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0.25f, 0, 0}})};
    EXPECT_FLOAT_EQ(easing.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(easing.Evaluate(1.0f), 0.25f);
    easing.curve = {};
    EXPECT_FLOAT_EQ(easing.Evaluate(0.5f), 0.25f);
}

} // namespace
} // namespace rl
