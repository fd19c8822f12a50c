// The screens' easing: each ease's closed form at points inside 0..1, its ends, and t clamped.

#include "engine/core/errors.h"
#include "game/screens/ease.h"

#include <gtest/gtest.h>

#include <string>

namespace rl::test {
namespace {

// One row of expected results, at t = 0.25, 0.5 and 0.75. For InOutQuad at 0.25, for example, 2 *
// 0.25^2 gives 0.125.
struct EaseCase {
    Ease ease;
    float quarter, half, threeQuarters;
};

// Values of the closed forms with an overshoot of 1.7, worked out apart from the code.
constexpr EaseCase kEases[] = {
    {Ease::Linear, 0.25f, 0.5f, 0.75f},
    {Ease::InSine, 0.07612047f, 0.2928932f, 0.6173166f},
    {Ease::OutSine, 0.3826834f, 0.7071068f, 0.9238795f},
    {Ease::InOutSine, 0.1464466f, 0.5f, 0.8535534f},
    {Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
    {Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
    {Ease::InOutQuad, 0.125f, 0.5f, 0.875f},
    {Ease::InCubic, 0.015625f, 0.125f, 0.421875f},
    {Ease::OutCubic, 0.578125f, 0.875f, 0.984375f},
    {Ease::InOutCubic, 0.0625f, 0.5f, 0.9375f},
    {Ease::InQuart, 0.00390625f, 0.0625f, 0.3164062f},
    {Ease::OutQuart, 0.6835938f, 0.9375f, 0.9960938f},
    {Ease::InOutQuart, 0.03125f, 0.5f, 0.96875f},
    {Ease::InQuint, 0.0009765625f, 0.03125f, 0.2373047f},
    {Ease::OutQuint, 0.7626953f, 0.96875f, 0.9990234f},
    {Ease::InOutQuint, 0.015625f, 0.5f, 0.984375f},
    {Ease::InExpo, 0.005524272f, 0.03125f, 0.1767767f},
    {Ease::OutExpo, 0.8232233f, 0.96875f, 0.9944757f},
    {Ease::InOutExpo, 0.015625f, 0.5f, 0.984375f},
    {Ease::InCirc, 0.03175416f, 0.1339746f, 0.3385622f},
    {Ease::OutCirc, 0.6614378f, 0.8660254f, 0.9682458f},
    {Ease::InOutCirc, 0.0669873f, 0.5f, 0.9330127f},
    {Ease::InBack, -0.0640625f, -0.0875f, 0.1828125f},
    {Ease::OutBack, 0.8171875f, 1.0875f, 1.064062f},
    {Ease::InOutBack, -0.09953125f, 0.5f, 1.099531f},
    {Ease::InElastic, -0.005524272f, -0.015625f, 0.08838835f},
    {Ease::OutElastic, 0.9116117f, 1.015625f, 1.005524f},
    {Ease::InOutElastic, 0.01196944f, 0.5f, 0.9880306f},
    {Ease::InBounce, 0.02734375f, 0.234375f, 0.5273438f},
    {Ease::OutBounce, 0.4726562f, 0.765625f, 0.9726562f},
    {Ease::InOutBounce, 0.1171875f, 0.5f, 0.8828125f},
};

// The size check and the order check together prove that the table covers the values 0 to
// kEaseCount - 1 once each, so a new ease does not compile here until it has a row.
TEST(Ease, EveryEaseFollowsItsCurveAndClampsTToItsEnds) {
    static_assert(std::size(kEases) == kEaseCount, "one row per ease");
    for (int i = 0; i < kEaseCount; ++i) {
        const EaseCase& c = kEases[i];
        SCOPED_TRACE("ease " + std::to_string(i));
        // Stops the test at a misplaced row, since the comparisons after it would be made against
        // another ease's numbers.
        ASSERT_EQ(static_cast<int>(c.ease), i) << "rows in value order";
        EXPECT_NEAR(GetValue(c.ease, 0.0f, kScreenOvershoot), 0.0f, 1e-6f);
        // The table holds about seven significant digits, hence a wider tolerance inside the range
        // than at the ends, whose values are exactly 0 and 1.
        EXPECT_NEAR(GetValue(c.ease, 0.25f, kScreenOvershoot), c.quarter, 1e-5f);
        EXPECT_NEAR(GetValue(c.ease, 0.5f, kScreenOvershoot), c.half, 1e-5f);
        EXPECT_NEAR(GetValue(c.ease, 0.75f, kScreenOvershoot), c.threeQuarters, 1e-5f);
        EXPECT_NEAR(GetValue(c.ease, 1.0f, kScreenOvershoot), 1.0f, 1e-6f);
        // Exact equality is right here, unlike above: a clamped t takes the same path as the end
        // itself and so gives the same bits, even where that result is a rounding error away from
        // 0 or 1.
        EXPECT_EQ(GetValue(c.ease, -1.0f, kScreenOvershoot), GetValue(c.ease, 0.0f, kScreenOvershoot));
        EXPECT_EQ(GetValue(c.ease, 2.0f, kScreenOvershoot), GetValue(c.ease, 1.0f, kScreenOvershoot));
    }
}

// An overshoot of 3 gives (1 - 3) / 8 = -0.25 at the middle, below the start. The table test
// passes one overshoot throughout, so it would not notice an ease that ignored the argument.
TEST(Ease, BackEasesOvershootByTheGivenAmount) {
    // In: (c1 + 1) t^3 - c1 t^2 at t = 0.5 is (1 - c1) / 8.
    EXPECT_NEAR(GetValue(Ease::InBack, 0.5f, 3.0f), (1.0f - 3.0f) / 8.0f, 1e-6f);
    // Without overshoot the formula shrinks to t^3, and 0.5^3 is 0.125.
    EXPECT_NEAR(GetValue(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);
    // OutBack mirrors InBack: 1 - (1 - 1.7) / 8 = 1.0875. With 1.70158 it would be about 1.0877,
    // far enough away for this tolerance to tell them apart.
    EXPECT_NEAR(GetValue(Ease::OutBack, 0.5f), 1.0875f, 1e-6f) << "1.7 by default, not 1.70158";
}

TEST(Ease, AValueOutsideTheSetIsAnOutOfRangeErrorForEase) {
    // The nearest value on either side of the valid range, and one far beyond it.
    for (int32_t value : {-1, kEaseCount, 1000}) {
        try {
            GetValue(static_cast<Ease>(value), 0.5f);
            ADD_FAILURE() << value << " was taken";
        } catch (const ArgumentOutOfRangeError& e) {
            EXPECT_EQ(e.ParamName(), "ease");
            EXPECT_NE(std::string(e.what()).find("Unknown ease function."), std::string::npos);
        }
    }
}

} // namespace
} // namespace rl::test
