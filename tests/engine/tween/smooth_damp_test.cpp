#include "engine/tween/smooth_damp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace rl {
namespace {

// Follows a goal 10 away for `seconds` in frames of `frame`; the largest value seen.
struct Followed {
    float value = 0.0f;
    float highest = 0.0f;
};

Followed Follow(float frame, float seconds, float smoothTime, float maxSpeed = 1e30f) {
    Followed run;
    float velocity = 0.0f;
    for (float t = 0.0f; t < seconds - 1e-6f; t += frame) {
        run.value = SmoothDamp(run.value, 10.0f, velocity, smoothTime, frame, maxSpeed);
        run.highest = std::max(run.highest, run.value);
    }
    return run;
}

TEST(SmoothDamp, ApproachesWithoutOvershootTheSameAtAnyFrameRate) {
    const Followed reference = Follow(1.0f / 240.0f, 0.3f, 0.3f);
    // A critically damped spring after one smooth time has covered 1 - 3/e^2 of the way.
    EXPECT_NEAR(reference.value, 10.0f * (1.0f - 3.0f * std::exp(-2.0f)), 0.1f);
    for (float frame : {1.0f / 30.0f, 1.0f / 60.0f, 0.1f}) {
        EXPECT_NEAR(Follow(frame, 0.3f, 0.3f).value, reference.value, 0.15f) << frame;
        const Followed settled = Follow(frame, 5.0f, 0.3f);
        EXPECT_NEAR(settled.value, 10.0f, 1e-3f) << frame;
        EXPECT_LE(settled.highest, 10.0f) << frame;
    }
}

TEST(SmoothDamp, HoldsTheSpeedLimitAndStandsStillWithoutTime) {
    EXPECT_NEAR(Follow(1.0f / 60.0f, 1.0f, 0.1f, 2.0f).value, 2.0f, 0.25f);
    float velocity = 3.0f;
    EXPECT_EQ(SmoothDamp(1.0f, 10.0f, velocity, 0.3f, 0.0f), 1.0f);
    EXPECT_EQ(velocity, 3.0f);
    glm::vec3 velocity3(0.0f);
    const glm::vec3 moved = SmoothDamp(glm::vec3(0.0f), glm::vec3(3.0f, 4.0f, 0.0f), velocity3, 0.0f, 0.02f);
    EXPECT_NEAR(moved.x, 3.0f, 1e-3f); // no smooth time: there at once
    EXPECT_NEAR(moved.y, 4.0f, 1e-3f);
}

} // namespace
} // namespace rl
