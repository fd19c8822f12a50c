// Gradients: colours blended linearly between their keys, flat outside them.

#include "engine/core/errors.h"
#include "engine/core/gradient.h"

#include <gtest/gtest.h>

#include <vector>

namespace rl {
namespace {

TEST(GradientTest, BlendsEveryChannelBetweenKeysAndHoldsOutsideThem) {
    const Gradient fade({{0.25f, {1.0f, 0.0f, 0.0f, 1.0f}}, {0.75f, {0.0f, 1.0f, 0.5f, 0.0f}}});
    struct Sample {
        float time;
        Color expected;
    };
    // The keys are 0.5 apart, so time 0.625 is (0.625 - 0.25) / 0.5 = 0.75 of the way: red falls
    // to 0.25, green rises to 0.75, blue to 0.75 * 0.5 = 0.375, and alpha falls to 0.25.
    const std::vector<Sample> samples = {
        {-1.0f, {1.0f, 0.0f, 0.0f, 1.0f}}, {0.25f, {1.0f, 0.0f, 0.0f, 1.0f}},
        {0.5f, {0.5f, 0.5f, 0.25f, 0.5f}}, {0.625f, {0.25f, 0.75f, 0.375f, 0.25f}},
        {0.75f, {0.0f, 1.0f, 0.5f, 0.0f}}, {2.0f, {0.0f, 1.0f, 0.5f, 0.0f}},
    };
    for (const Sample& sample : samples) {
        const Color c = fade.Evaluate(sample.time);
        EXPECT_FLOAT_EQ(c.r, sample.expected.r) << sample.time;
        EXPECT_FLOAT_EQ(c.g, sample.expected.g) << sample.time;
        EXPECT_FLOAT_EQ(c.b, sample.expected.b) << sample.time;
        EXPECT_FLOAT_EQ(c.a, sample.expected.a) << sample.time;
    }
}

TEST(GradientTest, TwoKeysAtOneTimeChangeAtOnceAndNoKeysIsWhite) {
    const Color red{1.0f, 0.0f, 0.0f, 1.0f};
    const Color blue{0.0f, 0.0f, 1.0f, 1.0f};
    // Each half has the same colour at both ends, so blending inside it changes nothing, and the
    // samples just beside 0.5 must match exactly. The colour at 0.5 itself is left open.
    const Gradient flip({{0.0f, red}, {0.5f, red}, {0.5f, blue}, {1.0f, blue}});
    EXPECT_EQ(flip.Evaluate(0.49f), red);
    EXPECT_EQ(flip.Evaluate(0.51f), blue);
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color{});
}

TEST(GradientTest, KeysOutOfOrderAreRefused) {
    try {
        Gradient({{1.0f, {}}, {0.5f, {}}});
        // Reached only when the constructor accepts the keys. An exception of another type is not
        // caught below and fails the test too.
        FAIL() << "expected an ArgumentError";
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "Gradient: key times must not decrease; 0.500000 follows 1.000000.");
    }
}

} // namespace
} // namespace rl
