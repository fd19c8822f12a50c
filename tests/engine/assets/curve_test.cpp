// Curves: Hermite segments through the keys, flat outside them.

#include "engine/core/curve.h"
#include "engine/core/errors.h"

#include <gtest/gtest.h>

#include <vector>

namespace rl {
namespace {

struct Sample {
    float time;
    float expected;
};

// Slopes of 2 at both ends of the first segment match the straight line from (0, 0) to (2, 4), which
// a cubic Hermite segment then follows exactly; the second segment is flat at both ends.
const Curve kRamp({{0.0f, 0.0f, 0.0f, 2.0f}, {2.0f, 4.0f, 2.0f, 0.0f}, {4.0f, 1.0f, 0.0f, 0.0f}});

TEST(CurveTest, EvaluatesAtKeysBetweenThemAndClampsOutside) {
    const std::vector<Sample> samples = {
        {0.0f, 0.0f},  {2.0f, 4.0f},   {4.0f, 1.0f}, // at the keys
        {0.5f, 1.0f},  {1.5f, 3.0f},                 // on the line the slopes describe
        {3.0f, 2.5f},                                // flat ends: halfway in value at halfway in time
        {-3.0f, 0.0f}, {100.0f, 1.0f},               // before the first key, after the last
    };
    for (const Sample& sample : samples)
        EXPECT_NEAR(kRamp.Evaluate(sample.time), sample.expected, 1e-5f) << "at t=" << sample.time;
}

TEST(CurveTest, TwoKeysAtOneTimeMakeAStep) {
    const Curve step({{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 5.0f}, {2.0f, 5.0f}});
    EXPECT_FLOAT_EQ(step.Evaluate(0.999f), 0.0f);
    EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 5.0f);
    EXPECT_FLOAT_EQ(step.Evaluate(1.5f), 5.0f);
}

TEST(CurveTest, EmptyAndSingleKeyCurvesAreConstant) {
    EXPECT_EQ(Curve().Evaluate(3.0f), 0.0f);
    const Curve single({{1.0f, 7.0f, 3.0f, 3.0f}});
    EXPECT_EQ(single.Evaluate(-1.0f), 7.0f);
    EXPECT_EQ(single.Evaluate(9.0f), 7.0f);
}

TEST(CurveTest, KeysOutOfOrderAreRefused) {
    EXPECT_THROW(Curve({{1.0f, 0.0f}, {0.5f, 1.0f}}), ArgumentError);
}

} // namespace
} // namespace rl
