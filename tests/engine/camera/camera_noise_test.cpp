// The noise a camera shakes with: gradient noise, the same for the same seed, smooth and in range;
// and its two gains on a camera's view, the object itself never shaken.

#include "engine/camera/camera_noise.h"
#include "tests/engine/camera/camera_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace rl::test {
namespace {

// Checks GradientNoise by itself, then cameras that shake with it. The cameras stand still, so the
// gap between a camera's View and its object's transform is the shake, which Shake and
// ShakeDegrees measure. A Frame moves the noise of all cameras in the world on by the same time,
// so cameras compared after it differ only in their gains or seed.
TEST(GradientNoiseTest, IsTheSameForTheSameSeedSmoothInRangeAndZeroOnTheLattice) {
    float largest = 0.0f;
    float differentSeeds = 0.0f;
    // In this range the step of 0.0537 lands on a whole number only at 0, so the other samples
    // fall between lattice points, on both sides of zero.
    for (int i = -400; i < 400; ++i) {
        const double x = i * 0.0537;
        const float value = GradientNoise(x, 7);
        EXPECT_EQ(value, GradientNoise(x, 7));
        EXPECT_LE(std::abs(value), 1.0f);
        // A change below 0.01 over a distance of 0.001 keeps the slope under 10, which rules out
        // jumps.
        EXPECT_LT(std::abs(GradientNoise(x + 1e-3, 7) - value), 0.01f) << "smooth at " << x;
        largest = std::max(largest, std::abs(value));
        differentSeeds = std::max(differentSeeds, std::abs(value - GradientNoise(x, 8)));
    }
    EXPECT_GT(largest, 0.3f) << "it wanders";
    EXPECT_GT(differentSeeds, 0.3f) << "another seed is another curve";
    for (double whole : {-3.0, 0.0, 1.0, 1e6})
        EXPECT_EQ(GradientNoise(whole, 7), 0.0f);
}

class CameraNoiseTest : public ::testing::Test, public CameraWorld {
protected:
    // Cameras from here share amplitudes, frequency and place, so their shakes can be compared
    // directly.
    VirtualCamera& Shaker(const std::string& name, int seed = 3) {
        return Camera(name, glm::vec3(0, 1, 0), 10, [seed](VirtualCamera& camera) {
            SetDesignerField(camera, "_noisePosition", glm::vec3(0.2f, 0.1f, 0.05f));
            SetDesignerField(camera, "_noiseRotation", glm::vec3(2.0f, 1.0f, 3.0f));
            SetDesignerField(camera, "_noiseFrequency", 1.3f);
            SetDesignerField(camera, "_noiseSeed", seed);
        });
    }

    // How far the camera's view is from its object: the shake.
    static glm::vec3 Shake(const VirtualCamera& camera) {
        return ToGlm(camera.View().pose.position) - camera.GetGameObject().Position();
    }
    static float ShakeDegrees(const VirtualCamera& camera) {
        // The inverse of the object's rotation times the view's is the turn from one to the other;
        // its angle is the shake, whatever the axis.
        return glm::degrees(
            glm::angle(glm::inverse(camera.GetGameObject().Rotation()) * ToGlm(camera.View().pose.rotation)));
    }
};

TEST_F(CameraNoiseTest, TheAmplitudeGainScalesTheShakeAndZeroStopsIt) {
    VirtualCamera& once = Shaker("Once");
    VirtualCamera& twice = Shaker("Twice");
    VirtualCamera& still = Shaker("Still");
    // The gain can be set on the camera or on its Noise; the test uses one way for each camera.
    twice.SetAmplitudeGain(2.0f);
    still.Noise().SetAmplitudeGain(0.0f);
    for (int frame = 0; frame < 12; ++frame) {
        Frame(0.07);
        SCOPED_TRACE(frame);
        ExpectNear(Shake(twice), 2.0f * Shake(once), 1e-5f);
        EXPECT_NEAR(ShakeDegrees(twice), 2.0f * ShakeDegrees(once), 1e-2f);
        // At zero gain the view must equal the object's pose exactly, not just nearly.
        EXPECT_EQ(still.View().pose.position, ToVec3(still.GetGameObject().Position()));
        EXPECT_EQ(still.View().pose.rotation, ToQuat(still.GetGameObject().Rotation()));
        EXPECT_EQ(once.GetGameObject().Position(), glm::vec3(0, 1, 0)) << "the object is never shaken";
        // The noise stays within 1, so the shake along x cannot pass its amplitude of 0.2.
        EXPECT_LE(std::abs(Shake(once).x), 0.2f);
    }
    EXPECT_GT(glm::length(Shake(once)), 0.0f);
}

TEST_F(CameraNoiseTest, TheFrequencyGainSpeedsTheShakeUpWithoutAJump) {
    VirtualCamera& slow = Shaker("Slow");
    VirtualCamera& fast = Shaker("Fast");
    fast.SetFrequencyGain(2.0f);
    // 16 frames of 0.05 seconds at gain 2 move the noise on by 1.6, as 32 frames do at gain 1.
    for (int frame = 0; frame < 16; ++frame)
        Frame(0.05);
    // As many swings in half the time: after 16 frames the fast one is where the slow one is after 32.
    const glm::vec3 fastShake = Shake(fast);
    for (int frame = 0; frame < 16; ++frame)
        Frame(0.05);
    ExpectNear(Shake(slow), fastShake, 1e-5f);

    // Halving the gain mid-shake slows it without a jump.
    const glm::vec3 before = Shake(fast);
    // The fast noise has come to 3.2 by now. Were it worked out as time times gain, the new gain
    // would throw it back to 1.6; it has to go on from where it is.
    fast.SetFrequencyGain(1.0f);
    Frame(0.001);
    EXPECT_LT(glm::length(Shake(fast) - before), 0.01f);
}

TEST_F(CameraNoiseTest, TheSameSeedShakesTheSameAndAnotherSeedOtherwise) {
    VirtualCamera& a = Shaker("A", 3);
    VirtualCamera& b = Shaker("B", 3);
    VirtualCamera& c = Shaker("C", 4);
    float apart = 0.0f;
    for (int frame = 0; frame < 20; ++frame) {
        Frame(0.1);
        EXPECT_EQ(Shake(a), Shake(b));
        // Two seeds can come close in a single frame, so the largest gap over all frames counts.
        apart = std::max(apart, glm::length(Shake(a) - Shake(c)));
    }
    EXPECT_GT(apart, 0.05f);
}

} // namespace
} // namespace rl::test
