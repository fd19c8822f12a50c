/*
 * Tables of inputs and expected results for the slider functions, called without a slider or a
 * world. They cover value to normalized position and back, pointer to normalized position, and
 * normalized position to the spans of fill and handle. A normalized position is counted from the
 * edge the direction starts at, so the same 0.3 gives mirrored spans for opposite directions.
 */
#include "engine/ui/slider_math.h"

#include <gtest/gtest.h>

#include <limits>

namespace rl::ui {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(SliderMath, ClampsAndRoundsValues) {
    struct Case {
        SliderRange range;
        float value;
        float expected;
    };
    // Rounding stays inside the range: between 0.5 and 2.5, 0.6 becomes 1 and 2.4 becomes 2. NaN
    // and infinity both give the minimum; infinity is not held to the maximum as 11 is. A range
    // given backwards still accepts 5.
    const Case cases[] = {
        {{0, 10, false}, 3.4f, 3.4f},  {{0, 10, false}, -1, 0},    {{0, 10, false}, 11, 10},
        {{0, 10, true}, 3.4f, 3},      {{0, 10, true}, 3.5f, 4},   {{0.5f, 2.5f, true}, 0.6f, 1},
        {{0.5f, 2.5f, true}, 2.4f, 2}, {{10, 0, false}, 5, 5},     {{0, 10, false}, kNan, 0},
        {{0, 10, false}, kInf, 0},     {{-5, 5, true}, -4.6f, -5},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ClampSliderValue(c.range, c.value), c.expected)
            << c.range.min << ".." << c.range.max << " " << c.value;
}

TEST(SliderMath, MapsBetweenValueAndNormalized) {
    // The range is 40 long, so 0 lies 10 / 40 = 0.25 along it, and 0.75 is -10 + 30 = 20.
    const SliderRange range{-10, 30, false};
    EXPECT_FLOAT_EQ(NormalizedSliderValue(range, 0), 0.25f);
    EXPECT_FLOAT_EQ(NormalizedSliderValue(range, 40), 1.0f);
    EXPECT_FLOAT_EQ(SliderValueAt(range, 0.75f), 20.0f);
    EXPECT_FLOAT_EQ(SliderValueAt(range, 2.0f), 30.0f);
    // 0.6 of 4 is 2.4, rounded to a whole 2.
    EXPECT_FLOAT_EQ(SliderValueAt({0, 4, true}, 0.6f), 2.0f);
    // An empty range has no length to divide by and gives 0.
    EXPECT_FLOAT_EQ(NormalizedSliderValue({3, 3, false}, 3), 0.0f);
}

TEST(SliderMath, PointOnTrackGivesNormalizedValue) {
    // A track from (100, 50) to (300, 150), y up.
    const Rect track{{100, 50}, {300, 150}};
    struct Case {
        SliderDirection direction;
        glm::vec2 point;
        float expected;
    };
    // Only the coordinate along the track counts, so the vertical cases can have x at 0, outside
    // it. Right to left, x 150 is (300 - 150) / 200 = 0.75. Points beyond an end give 0 or 1.
    const Case cases[] = {
        {SliderDirection::LeftToRight, {150, 100}, 0.25f}, {SliderDirection::LeftToRight, {50, 100}, 0.0f},
        {SliderDirection::LeftToRight, {400, 0}, 1.0f},    {SliderDirection::RightToLeft, {150, 100}, 0.75f},
        {SliderDirection::BottomToTop, {0, 75}, 0.25f},    {SliderDirection::TopToBottom, {0, 75}, 0.75f},
        {SliderDirection::BottomToTop, {0, 200}, 1.0f},    {SliderDirection::TopToBottom, {0, 20}, 1.0f},
        {SliderDirection::LeftToRight, {kNan, 100}, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SliderNormalizedAtPoint(c.direction, track, c.point), c.expected)
            << static_cast<int>(c.direction) << " at " << c.point.x << "," << c.point.y;
    // A track of no length has no position along it.
    EXPECT_FLOAT_EQ(
        SliderNormalizedAtPoint(SliderDirection::LeftToRight, {{100, 50}, {100, 150}}, {120, 100}), 0.0f);
}

TEST(SliderMath, FillAndHandleFollowTheValueFromTheStartEdge) {
    struct Case {
        SliderDirection direction;
        SliderSpan fill;
        SliderSpan handle;
    };
    // The fill runs from the starting edge to the value, and the handle has no length along the
    // track but spans it crosswise. From the right or the top, 0.3 is at 1 - 0.3 = 0.7.
    const Case cases[] = {
        {SliderDirection::LeftToRight, {{0, 0}, {0.3f, 1}}, {{0.3f, 0}, {0.3f, 1}}},
        {SliderDirection::RightToLeft, {{0.7f, 0}, {1, 1}}, {{0.7f, 0}, {0.7f, 1}}},
        {SliderDirection::BottomToTop, {{0, 0}, {1, 0.3f}}, {{0, 0.3f}, {1, 0.3f}}},
        {SliderDirection::TopToBottom, {{0, 0.7f}, {1, 1}}, {{0, 0.7f}, {1, 0.7f}}},
    };
    for (const Case& c : cases) {
        const SliderSpan fill = SliderFillSpan(c.direction, 0.3f);
        const SliderSpan handle = SliderHandleSpan(c.direction, 0.3f);
        for (int axis = 0; axis < 2; ++axis) {
            EXPECT_FLOAT_EQ(fill.min[axis], c.fill.min[axis]) << static_cast<int>(c.direction);
            EXPECT_FLOAT_EQ(fill.max[axis], c.fill.max[axis]) << static_cast<int>(c.direction);
            EXPECT_FLOAT_EQ(handle.min[axis], c.handle.min[axis]) << static_cast<int>(c.direction);
            EXPECT_FLOAT_EQ(handle.max[axis], c.handle.max[axis]) << static_cast<int>(c.direction);
        }
    }
}

} // namespace
} // namespace rl::ui
