// The headless particle system plays for its duration of game time, reports each stop once, and
// starts over from nothing when cleared.

#include "engine/particles/particle_system.h"
#include "tests/game/frame/entities/designer_field.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

namespace rl::test {
namespace {

class ParticleSystemTest : public WorldTest {
protected:
    // Long frames here stand for many short ones; a long fixed step keeps the catch-up limit,
    // which would drop most of such a frame's game time, out of these cases.
    ParticleSystemTest() { world.Time().fixedDeltaTime = 1.0; }

    ParticleSystem& BuildParticles(bool looping) {
        ParticleSystem* made = nullptr;
        Build("Sparks", [&](GameObject& object) { made = &object.AddComponent<ParticleSystem>(); });
        SetDesignerField(*made, "_looping", looping);
        made->SetStoppedHandler([this] { ++stops; });
        return *made;
    }

    int stops = 0;
};

TEST_F(ParticleSystemTest, APlayedSystemStopsByItselfAfterItsDurationUnlessItLoops) {
    for (bool looping : {false, true}) {
        SCOPED_TRACE(looping);
        stops = 0;
        ParticleSystem& particles = BuildParticles(looping);
        EXPECT_FALSE(particles.IsPlaying());
        particles.Play();
        world.Step(0.5);
        EXPECT_TRUE(particles.IsPlaying());
        world.Step(0.6);
        EXPECT_EQ(particles.IsPlaying(), looping);
        EXPECT_EQ(stops, looping ? 0 : 1);
        world.Step(1.0);
        EXPECT_EQ(stops, looping ? 0 : 1); // a stopped system reports nothing more
    }
}

TEST_F(ParticleSystemTest, StopReportsOnlyWhatWasPlayingAndClearStartsOver) {
    ParticleSystem& particles = BuildParticles(false);
    particles.Stop();
    EXPECT_EQ(stops, 0);
    particles.Play();
    world.Step(0.75);
    particles.Stop();
    EXPECT_EQ(stops, 1);
    EXPECT_DOUBLE_EQ(particles.Elapsed(), 0.75);
    particles.Clear();
    particles.Play();
    world.Step(0.75);
    EXPECT_TRUE(particles.IsPlaying()); // a full duration again after the clear
}

TEST_F(ParticleSystemTest, AHiddenSystemDoesNotAdvance) {
    ParticleSystem& particles = BuildParticles(false);
    particles.Play();
    particles.GetGameObject().SetActive(false);
    world.Step(2.0);
    EXPECT_TRUE(particles.IsPlaying());
    EXPECT_DOUBLE_EQ(particles.Elapsed(), 0.0);
}

} // namespace
} // namespace rl::test
