// Normalising and taking signs never gives NaN, and "nothing" stays nothing.

#include "game/vehicles/vector_conventions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace rl::test {
namespace {

// Runs tables of ordinary and extreme floats through NormalizedOrZero and SignOrZero, checking
// that input without a usable direction or sign comes out as zero.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(VectorConventionsTest, NormalizedOrZeroGivesUnitLengthOrExactlyZero) {
    struct Case {
        glm::vec3 in;
        glm::vec3 expected;
    };
    // The cut-off for a direction lies between lengths 1e-6 and 2e-5. In the last row the
    // components are finite, but squaring 3e38 exceeds the float range, and the result must still
    // be zero.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},         {{-0.0f, 0, -0.0f}, {0, 0, 0}},
        {{3, 0, 4}, {0.6f, 0, 0.8f}},   {{0, -2, 0}, {0, -1, 0}},
        {{1e-6f, 0, 0}, {0, 0, 0}}, // below the threshold: no direction
        {{2e-5f, 0, 0}, {1, 0, 0}}, // just above it: a direction
        {{kNaN, 1, 0}, {0, 0, 0}},      {{kInf, 0, 0}, {0, 0, 0}},
        {{3e38f, 3e38f, 0}, {0, 0, 0}}, // its length overflows a float
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.in.x) + ", " + std::to_string(c.in.y) + ", " + std::to_string(c.in.z));
        const glm::vec3 out = NormalizedOrZero(c.in);
        // A NaN result fails too, since no comparison with NaN holds.
        EXPECT_NEAR(out.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(out.z, c.expected.z, 1e-6f);
    }
    EXPECT_EQ(NormalizedOrZero(glm::vec2(0.0f, 0.0f)), glm::vec2(0.0f));
    EXPECT_NEAR(glm::length(NormalizedOrZero(glm::vec2(1.0f, 1.0f))), 1.0f, 1e-6f);
}

TEST(VectorConventionsTest, SignOrZeroIsZeroForBothZerosAndNaN) {
    struct Case {
        float in;
        float expected;
    };
    // Unlike normalising, taking a sign has no threshold: 1e-30 still counts as positive.
    const Case cases[] = {{0.0f, 0.0f},     {-0.0f, 0.0f}, {kNaN, 0.0f},  {1e-30f, 1.0f},
                          {-1e-30f, -1.0f}, {5.0f, 1.0f},  {-kInf, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.in));
        const float sign = SignOrZero(c.in);
        EXPECT_EQ(sign, c.expected);
        // The equality above cannot tell -0 from 0, so the sign bit is looked at separately.
        EXPECT_FALSE(std::signbit(sign) && sign == 0.0f) << "a negative zero";
    }
}

} // namespace
} // namespace rl::test
