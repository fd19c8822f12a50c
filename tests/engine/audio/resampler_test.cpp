// The resampler that gives sounds their pitch: the frequency scales with the pitch, mono goes to
// both sides, and a sound ends, loops or waits for more at its last frame as asked.

#include "engine/audio/resampler.h"
#include "tests/engine/audio/audio_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace rl::test {
namespace {

// Sign changes of the left side of interleaved stereo.
int ZeroCrossings(const std::vector<int16_t>& stereo) {
    int crossings = 0;
    for (std::size_t i = 2; i < stereo.size(); i += 2)
        if ((stereo[i - 2] < 0) != (stereo[i] < 0)) ++crossings;
    return crossings;
}

TEST(ResamplerTest, PitchScalesTheFrequency) {
    // One second of 441 Hz at 44.1 kHz crosses zero 882 times.
    const std::vector<int16_t> sine = SineSamples(441.0, 1.0, 44100);
    struct Case {
        double step;
        int crossings; // in a tenth of a second of output
    };
    const Case cases[] = {{1.0, 88}, {2.0, 176}, {0.5, 44}, {2.0 * 44100.0 / 48000.0, 162}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        std::vector<int16_t> out(4410 * 2);
        double position = 0.25; // off the zero at the start
        ASSERT_EQ(Resample({sine, 1}, PastTheEnd::Silence, c.step, position, out), 4410u);
        EXPECT_NEAR(ZeroCrossings(out), c.crossings, 1);
        EXPECT_NEAR(position, 0.25 + 4410 * c.step, 1e-6);
    }
}

TEST(ResamplerTest, InterpolatesBetweenFramesAndSendsMonoToBothSides) {
    const std::vector<int16_t> ramp{0, 1000, 2000, 3000};
    std::vector<int16_t> out(3 * 2);
    double position = 0.0;
    Resample({ramp, 1}, PastTheEnd::Silence, 0.75, position, out);
    EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 750, 750, 1500, 1500}));

    const std::vector<int16_t> stereo{100, -100, 300, -300};
    std::vector<int16_t> both(2);
    position = 0.5;
    Resample({stereo, 2}, PastTheEnd::Wait, 1.0, position, both);
    EXPECT_EQ(both, (std::vector<int16_t>{200, -200}));
}

TEST(ResamplerTest, AtItsLastFrameASoundEndsLoopsOrWaits) {
    const std::vector<int16_t> clip{1000, 2000, 3000, 4000};
    struct Case {
        PastTheEnd end;
        std::size_t written;
        double position;
        std::vector<int16_t> left; // of the frames written
    };
    const Case cases[] = {
        {PastTheEnd::Silence, 4, 4.0, {1000, 2000, 3000, 4000}},
        {PastTheEnd::Wrap, 6, 2.0, {1000, 2000, 3000, 4000, 1000, 2000}},
        {PastTheEnd::Wait, 3, 3.0, {1000, 2000, 3000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.end));
        std::vector<int16_t> out(6 * 2, 7);
        double position = 0.0;
        ASSERT_EQ(Resample({clip, 1}, c.end, 1.0, position, out), c.written);
        EXPECT_DOUBLE_EQ(position, c.position);
        for (std::size_t i = 0; i < c.written; ++i)
            EXPECT_EQ(out[i * 2], c.left[i]) << "frame " << i;
    }
    // Between the last frame and the one past it: half way to silence, or to the first frame.
    std::vector<int16_t> out(2);
    double position = 3.5;
    Resample({clip, 1}, PastTheEnd::Silence, 1.0, position, out);
    EXPECT_EQ(out[0], 2000);
    position = 3.5;
    Resample({clip, 1}, PastTheEnd::Wrap, 1.0, position, out);
    EXPECT_EQ(out[0], 2500);
}

TEST(ResamplerTest, AGainRampGoesFromTheOldGainToTheNew) {
    std::vector<int16_t> out(4 * 2, 10000);
    ApplyGainRamp(out, 0.0f, 1.0f);
    EXPECT_EQ(out, (std::vector<int16_t>{2500, 2500, 5000, 5000, 7500, 7500, 10000, 10000}));
}

} // namespace
} // namespace rl::test
