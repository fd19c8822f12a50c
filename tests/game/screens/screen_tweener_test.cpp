// The screens' tweener: timing, where each movement starts, the end of a movement, the value types'
// interpolation and the clamps of the property tweeners.

#include "engine/core/errors.h"
#include "game/screens/property_tweeners.h"
#include "game/screens/screen_tweener.h"
#include "game/screens/tween_data.h"
#include "tests/support/world_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace rl::test {
namespace {

// A float property of the test's own, moved from open 1 to closed 0.
class ValueTweener final : public FloatScreenTweener {
public:
    // Keeps a reference, so the float must outlive the tweener. The test can then read each write
    // directly and also change the value behind the tweener's back.
    explicit ValueTweener(float& value)
        : FloatScreenTweener(1.0f, 0.0f)
        , _value(value) {}
    float CurrentState() const override { return _value; }
    void SetCurrentState(const float& value) override { _value = value; }

private:
    float& _value;
};

// Stores whatever alpha it is given without clamping, so a value out of range would show up in the
// test instead of being hidden here.
class Element final : public ITransparentElement {
public:
    float alpha = 1.0f;
    float Alpha() const override { return alpha; }
    void SetAlpha(float value) override { alpha = value; }
};

// Leaves the state and the overshoot as they are; only delay, duration and ease are replaced.
void SetTiming(TweenData& data, float delay, float duration, Ease ease = Ease::Linear) {
    data.Delay = delay;
    data.Duration = duration;
    data.Ease = ease;
}

// Checks the value and the active flag after each of several uneven steps, so that the delay and
// the end both fall inside a step and not on its edge.
TEST(ScreenTweener, MovesAfterItsDelayAndEndsOnTheExactTarget) {
    float value = 1.0f;
    ValueTweener tweener(value);
    SetTiming(tweener.CloseData, 0.5f, 1.0f);
    tweener.Close();
    struct Step {
        float dt, value;
        bool active;
    };
    // The times since the close are 0.25, 0.75, 1.25 and 1.55 s. Less the 0.5 s delay, the second
    // and third are 0.25 and 0.75 of the way from 1 to 0; the last is past the end at 1.5 s.
    const Step steps[] = {
        {0.25f, 1.0f, true}, // within the delay
        {0.5f, 0.75f, true}, // 0.25 s past it
        {0.5f, 0.25f, true},
        {0.3f, 0.0f, false}, // past the end: the target itself, and idle
    };
    for (const Step& step : steps) {
        tweener.Update(step.dt);
        EXPECT_FLOAT_EQ(value, step.value);
        EXPECT_EQ(tweener.IsActive(), step.active);
    }
    // Changed from outside so that any further write by the tweener would be seen.
    value = 0.4f;
    tweener.Update(1.0f);
    EXPECT_EQ(value, 0.4f) << "an idle tweener writes nothing";
}

// The open duration is twice the close duration, which tells a full-length return from a shortened
// one: after 1 s of 2 the value is 0.5 + 0.5 * 0.5 = 0.75, whereas a return cut to half its length
// would already be at 1.
TEST(ScreenTweener, OpeningHalfWayThroughClosingTurnsBackFromWhereTheValueStands) {
    float value = 1.0f;
    ValueTweener tweener(value);
    SetTiming(tweener.CloseData, 0.0f, 1.0f);
    SetTiming(tweener.OpenData, 0.0f, 2.0f);
    tweener.Close();
    tweener.Update(0.5f);
    ASSERT_FLOAT_EQ(value, 0.5f);
    tweener.Open();
    tweener.Update(1.0f);
    EXPECT_FLOAT_EQ(value, 0.75f) << "half of the full open duration, from 0.5 to 1";
    tweener.Update(1.0f);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FALSE(tweener.IsActive());
}

// Opens first so that there is a movement to stop; the closed value must be there without an
// update.
TEST(ScreenTweener, CloseImmediatelyWritesTheClosedStateAndStops) {
    float value = 1.0f;
    ValueTweener tweener(value);
    tweener.Open();
    tweener.CloseImmediately();
    EXPECT_EQ(value, 0.0f);
    EXPECT_FALSE(tweener.IsActive());
}

// Progress is the time past the delay divided by the duration, so a zero duration would give 0 / 0
// exactly at the delay and infinity after it. The cases cover both, and the delay that has not yet
// passed.
TEST(ScreenTweener, AZeroDurationWritesTheTargetInTheFirstUpdateAtOrAfterTheDelay) {
    struct Case {
        float delay;
        std::vector<float> updates;
        float before; // the value after all updates but the last
    };
    const Case cases[] = {
        {0.0f, {0.0f}, 1.0f},
        {0.5f, {0.25f, 0.25f}, 1.0f}, // exactly at the delay
        {0.5f, {0.25f, 0.5f}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("delay " + std::to_string(c.delay));
        float value = 1.0f;
        ValueTweener tweener(value);
        SetTiming(tweener.CloseData, c.delay, 0.0f);
        tweener.Close();
        // Runs all updates but the last. With a single update it runs none, so the check below
        // then shows that closing alone writes nothing.
        for (std::size_t i = 0; i + 1 < c.updates.size(); ++i)
            tweener.Update(c.updates[i]);
        EXPECT_EQ(value, c.before);
        tweener.Update(c.updates.back());
        EXPECT_EQ(value, 0.0f) << "the target, not NaN";
        EXPECT_FALSE(tweener.IsActive());
    }
}

// Tracks the highest value seen, because the overshoot lies in the middle of the movement and is
// gone by its end. The limit of 1.05 is well beyond rounding error.
TEST(ScreenTweener, AnOverShootingEaseTakesAFloatPastItsTargetBeforeSettling) {
    float value = 0.0f;
    ValueTweener tweener(value);
    SetTiming(tweener.OpenData, 0.0f, 1.0f, Ease::OutBack);
    tweener.Open();
    float highest = value;
    for (int i = 0; i < 10; ++i) {
        tweener.Update(0.1f);
        highest = std::max(highest, value);
    }
    EXPECT_GT(highest, 1.05f);
    EXPECT_FLOAT_EQ(value, 1.0f);
}

// Overshooting eases on the ways in and out of 0..1.
struct RangeCase {
    const char* name;
    Ease ease;
    bool opening; // from 0 to 1, else from 1 to 0
};
// OutBack runs past the target and InBack first backs away from the start. Taken in both
// directions, they push against the lower limit twice and the upper limit twice.
constexpr RangeCase kOvershoots[] = {
    {"closing past 0", Ease::OutBack, false},
    {"opening from below 0", Ease::InBack, true},
    {"opening past 1", Ease::OutBack, true},
    {"closing from above 1", Ease::InBack, false},
};

// Plays one case in 20 steps of 0.05 s, checking the limits at each step, and then requires the
// exact target. The caller must have put the property at the movement's start, because a movement
// begins from the current value.
template <class Tweener, class Read>
void RunOvershoot(Tweener& tweener, const RangeCase& c, Read read, float highest) {
    SetTiming(tweener.OpenData, 0.0f, 1.0f, c.ease);
    SetTiming(tweener.CloseData, 0.0f, 1.0f, c.ease);
    c.opening ? tweener.Open() : tweener.Close();
    for (int i = 0; i < 20; ++i) {
        tweener.Update(0.05f);
        EXPECT_GE(read(), 0.0f);
        EXPECT_LE(read(), highest);
    }
    EXPECT_EQ(read(), c.opening ? 1.0f : 0.0f);
}

TEST(ScreenTweener, AlphaStaysWithin0And1UnderOvershootingEases) {
    for (const RangeCase& c : kOvershoots) {
        SCOPED_TRACE(c.name);
        Element element;
        // Starts at the end opposite to the target, or there would be no distance for the ease to
        // overshoot.
        element.alpha = c.opening ? 0.0f : 1.0f;
        AlphaScreenTweener tweener(&element, 1.0f, 0.0f);
        RunOvershoot(
            tweener, c, [&] { return element.alpha; }, 1.0f);
    }
}

class PropertyTweenerTest : public WorldTest {
protected:
    GameObject& object = TestScene().CreateGameObject("Panel");
};

TEST_F(PropertyTweenerTest, LightIntensityNeverGoesBelow0) {
    auto& light = object.AddComponent<DirectionalLight>();
    for (const RangeCase& c : kOvershoots) {
        SCOPED_TRACE(c.name);
        light.SetIntensity(c.opening ? 0.0f : 1.0f);
        LightIntensityScreenTweener tweener(&light, 1.0f, 0.0f);
        // The upper limit is 2, not 1: an intensity may overshoot upwards and only its lower end
        // is clamped.
        RunOvershoot(
            tweener, c, [&] { return light.Intensity(); }, 2.0f);
    }
}

// The scale is changed after the tweener is made, so opening to 2 and not 0.5 proves that the open
// state was taken at construction.
TEST_F(PropertyTweenerTest, AnAbsentOpenStateIsThePropertysValueAsTheTweenerIsMade) {
    object.SetLocalScale(glm::vec3(2.0f));
    ScaleScreenTweener tweener(&object, std::nullopt, glm::vec3(0.0f));
    EXPECT_EQ(tweener.OpenData.State, glm::vec3(2.0f));
    object.SetLocalScale(glm::vec3(0.5f));
    tweener.Open();
    tweener.Update(1.0f);
    EXPECT_EQ(object.LocalScale(), glm::vec3(2.0f));
}

// With no open state given, the constructor needs the property's current value, so the null check
// has to come before that read. The helper returns "none" when nothing is thrown, which makes a
// failed check readable.
TEST_F(PropertyTweenerTest, PropertyTweenersRefuseAMissingProperty) {
    const auto names = [](auto make) {
        try {
            make();
        } catch (const ArgumentNullError& e) {
            return e.ParamName();
        }
        return std::string("none");
    };
    EXPECT_EQ(names([] { AlphaScreenTweener(nullptr, std::nullopt, 0.0f); }), "transparentElement");
    EXPECT_EQ(names([] { ScaleScreenTweener(nullptr, std::nullopt, glm::vec3(0.0f)); }), "transform");
    EXPECT_EQ(names([] { LocalRotationScreenTweener(nullptr, std::nullopt, glm::quat(1, 0, 0, 0)); }),
              "transform");
}

// Gives a signed angle from -180 to 180, so a turn of 350 degrees reads as -10. It is meaningful
// only for rotations about the up axis, as any tilt is lost.
float DegreesAboutY(const glm::quat& rotation) {
    const glm::vec3 forward = rotation * kForward;
    return glm::degrees(std::atan2(forward.x, forward.z));
}

TEST_F(PropertyTweenerTest, RotationsTakeTheShortArc) {
    // 350 degrees one way is 10 the other: half-way is -5, never 175.
    const glm::quat closed = glm::angleAxis(glm::radians(350.0f), kUp);
    // The quaternion for 350 degrees has w = cos 175°, about -0.996, so its dot product with the
    // identity is negative. Blending without flipping one sign would go the long way round.
    LocalRotationScreenTweener tweener(&object, std::nullopt, closed);
    SetTiming(tweener.CloseData, 0.0f, 1.0f);
    tweener.Close();
    tweener.Update(0.5f);
    EXPECT_NEAR(DegreesAboutY(object.LocalRotation()), -5.0f, 0.01f);
    tweener.Update(0.5f);
    EXPECT_NEAR(DegreesAboutY(object.LocalRotation()), -10.0f, 0.01f);
}

// Spherical interpolation divides by the sine of the angle between the rotations, which is zero or
// nearly so here. At 359.999 degrees the quaternion is also close to the negated identity, so the
// sign flip and the small angle meet in one case.
TEST_F(PropertyTweenerTest, NearlyEqualRotationsBlendWithoutDividingByZero) {
    for (float degrees : {0.0f, 1e-4f, 0.01f, 359.999f}) {
        SCOPED_TRACE(degrees);
        // Undoes the previous case: the absent open state and the start of the movement are both
        // read from the object.
        object.SetLocalRotation(glm::quat(1, 0, 0, 0));
        LocalRotationScreenTweener tweener(&object, std::nullopt, glm::angleAxis(glm::radians(degrees), kUp));
        SetTiming(tweener.CloseData, 0.0f, 1.0f);
        tweener.Close();
        tweener.Update(0.5f);
        const glm::quat half = object.LocalRotation();
        EXPECT_FALSE(std::isnan(half.w) || std::isnan(half.x) || std::isnan(half.y) || std::isnan(half.z));
        // Unit length matters as well as not being NaN, since a plain linear blend would shorten
        // the quaternion.
        EXPECT_NEAR(glm::length(half), 1.0f, 1e-5f);
    }
}

TEST_F(PropertyTweenerTest, AnOvershootingEaseStopsARotationAtItsTarget) {
    LocalRotationScreenTweener tweener(&object, std::nullopt, glm::angleAxis(glm::radians(90.0f), kUp));
    SetTiming(tweener.CloseData, 0.0f, 1.0f, Ease::OutBack);
    tweener.Close();
    for (int i = 0; i < 10; ++i) {
        tweener.Update(0.1f);
        EXPECT_LE(DegreesAboutY(object.LocalRotation()), 90.001f);
    }
    EXPECT_NEAR(DegreesAboutY(object.LocalRotation()), 90.0f, 1e-3f);
}

// Every bad case breaks one member only, and the problem must name that member after the prefix
// passed in.
TEST(TweenData, DesignerTimingThatCannotPlayIsAProblemNamingItsMember) {
    struct Case {
        const char* name;
        TweenData data;
        std::string field; // empty: no problem
    };
    // NaN compares false with everything, so a plain "less than zero" test would let it through.
    const float nan = std::nanf("");
    const float infinity = INFINITY;
    // The values are in the order delay, duration, ease, overshoot. The casts make eases just
    // outside both ends of the set, as a number in a content file could.
    const Case cases[] = {
        {"defaults", {}, ""},
        {"zero duration", {0.5f, 0.0f, Ease::OutBack, 1.7f}, ""},
        {"negative delay", {-0.1f, 1.0f, Ease::Linear, 1.7f}, "/_closeData/Delay"},
        {"negative duration", {0.0f, -1.0f, Ease::Linear, 1.7f}, "/_closeData/Duration"},
        {"duration not a number", {0.0f, nan, Ease::Linear, 1.7f}, "/_closeData/Duration"},
        {"ease past the last", {0.0f, 1.0f, static_cast<Ease>(kEaseCount), 1.7f}, "/_closeData/Ease"},
        {"negative ease", {0.0f, 1.0f, static_cast<Ease>(-1), 1.7f}, "/_closeData/Ease"},
        {"infinite overshoot", {0.0f, 1.0f, Ease::InBack, infinity}, "/_closeData/Overshoot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ContentProblem> problems;
        CheckTweenData(c.data, "/_closeData", problems);
        if (c.field.empty()) {
            EXPECT_TRUE(problems.empty());
        } else {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_EQ(problems[0].field, c.field);
        }
    }
}

// The state of 7 must survive the copy, since timing carries no state. A duration of 1e-9 counts
// as zero, so that check has a tolerance and is not an exact comparison.
TEST(TweenData, CopiesAndDeconstructsItsTimingOnly) {
    const TweenData timing{0.25f, 2.0f, Ease::InBounce, 3.0f};
    TweenStateData<float> data(7.0f);
    timing.CopyTo(data);
    EXPECT_EQ(data.State, 7.0f);
    EXPECT_EQ(data.Deconstruct(), std::make_tuple(0.25f, 2.0f, Ease::InBounce, 3.0f));
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_TRUE((TweenData{0.0f, 1e-9f, Ease::Linear, 1.7f}.DurationIsZero()));
    EXPECT_FALSE(timing.DurationIsZero());
}

} // namespace
} // namespace rl::test
