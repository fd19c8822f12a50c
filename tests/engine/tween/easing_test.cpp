/*
 * Checks the ease formulas against a table of known numbers, then the two settings that alter an
 * ease: how far Back overshoots, and a drawn curve. The table has a row for an ease and a column
 * for a time, and one loop walks both. No world and no frames are needed.
 */
#include "engine/tween/easing.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace rl {
namespace {

// Index i here belongs to index i of EaseCase::values, so a time added or moved needs the same
// change in all rows. 0 and 1 are the ends of the range; -1 and 2 lie outside it.
constexpr std::array<float, 5> kTimes{-1.0f, 0.0f, 0.5f, 1.0f, 2.0f};

struct EaseCase {
    EaseType ease;
    // The Back rows hold for an overshoot of 1.70158, which the test leaves to the default: InBack
    // at 2 is 2.70158 * 8 - 1.70158 * 4 = 14.80632.
    std::array<double, 5> values; // at kTimes, from each ease's closed form
};

// Outside 0..1 each formula goes on as it is (Circ's root is of 0 where it would be negative).
constexpr EaseCase kEases[] = {
    {EaseType::Linear, {-1, 0, 0.5, 1, 2}},
    {EaseType::InSine, {1, 0, 0.292893219, 1, 2}},
    {EaseType::OutSine, {-1, 0, 0.707106781, 1, 0}},
    {EaseType::InOutSine, {1, 0, 0.5, 1, 0}},
    {EaseType::InQuad, {1, 0, 0.25, 1, 4}},
    {EaseType::OutQuad, {-3, 0, 0.75, 1, 0}},
    {EaseType::InOutQuad, {2, 0, 0.5, 1, -1}},
    {EaseType::InCubic, {-1, 0, 0.125, 1, 8}},
    {EaseType::OutCubic, {-7, 0, 0.875, 1, 2}},
    {EaseType::InOutCubic, {-4, 0, 0.5, 1, 5}},
    {EaseType::InQuart, {1, 0, 0.0625, 1, 16}},
    {EaseType::OutQuart, {-15, 0, 0.9375, 1, 0}},
    {EaseType::InOutQuart, {8, 0, 0.5, 1, -7}},
    {EaseType::InQuint, {-1, 0, 0.03125, 1, 32}},
    {EaseType::OutQuint, {-31, 0, 0.96875, 1, 2}},
    {EaseType::InOutQuint, {-16, 0, 0.5, 1, 17}},
    {EaseType::InExpo, {9.53674316e-07, 0, 0.03125, 1, 1024}},
    {EaseType::OutExpo, {-1023, 0, 0.96875, 1, 0.999999046}},
    {EaseType::InOutExpo, {4.65661287e-10, 0, 0.5, 1, 1}},
    {EaseType::InCirc, {1, 0, 0.133974596, 1, 1}},
    {EaseType::OutCirc, {0, 0, 0.866025404, 1, 0}},
    {EaseType::InOutCirc, {0.5, 0, 0.5, 1, 0.5}},
    {EaseType::InBack, {-4.40316, 0, -0.0876975, 1, 14.80632}},
    {EaseType::OutBack, {-13.80632, 0, 1.0876975, 1, 5.40316}},
    {EaseType::InOutBack, {-19.569457, 0, 0.5, 1, 20.569457}},
    {EaseType::InElastic, {-4.76837158e-07, 0, -0.015625, 1, -512}},
    {EaseType::OutElastic, {513, 0, 1.015625, 1, 1.00000048}},
    {EaseType::InOutElastic, {-2.32830644e-10, 0, 0.5, 1, 1}},
    {EaseType::InBounce, {-8.25, 0, 0.234375, 1, -6.5625}},
    {EaseType::OutBounce, {7.5625, 0, 0.765625, 1, 9.25}},
    {EaseType::InOutBounce, {-15.8125, 0, 0.5, 1, 16.8125}},
};

TEST(Easing, EveryEaseFollowsItsClosedFormInsideAndOutsideItsRange) {
    for (const EaseCase& c : kEases)
        for (std::size_t i = 0; i < kTimes.size(); ++i) {
            // The room grows with the expected size, as float error does: 1024 may be off by about
            // 0.01, values up to 1 by 1e-5.
            const double tolerance = 1e-5 * std::max(1.0, std::abs(c.values[i]));
            EXPECT_NEAR(EaseValue(c.ease, kTimes[i]), c.values[i], tolerance)
                << "ease " << static_cast<int>(c.ease) << " at t = " << kTimes[i];
        }
}

TEST(Easing, BackOvershootsByItsGivenAmount) {
    // InBack's dip is deepest where its slope is 0: t = 2s / (3(s + 1)), there -4s^3 / (27(s + 1)^2).
    for (float s : {1.70158f, 3.0f, 0.0f}) {
        // For s = 3 the dip lies at t = 6 / 12 = 0.5 and is -108 / 432 = -0.25 deep. For s = 0
        // both are 0: a plain cubic.
        const float t = 2.0f * s / (3.0f * (s + 1.0f));
        EXPECT_NEAR(EaseValue(EaseType::InBack, t, s), -4.0f * s * s * s / (27.0f * (s + 1.0f) * (s + 1.0f)),
                    1e-6f)
            << s;
    }
}

TEST(Easing, ADrawnCurveReplacesTheEase) {
    Easing easing{EaseType::InQuad, kDefaultOvershoot,
                  Curve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0.25f, 0, 0}})};
    // Both times are those of keys, so the shape between keys plays no part. InQuad would give
    // 0.25 and 1 here, which tells the curve from the ease.
    EXPECT_FLOAT_EQ(easing.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(easing.Evaluate(1.0f), 0.25f);
    easing.curve = {};
    EXPECT_FLOAT_EQ(easing.Evaluate(0.5f), 0.25f);
}

} // namespace
} // namespace rl
