// Particle systems: playing for their duration and reporting each stop once, emission by rate and
// bursts, lifetimes, size and colour over life, stopping with and without clearing, local and
// world space with the emitter's moves and scale, gravity, determinism, playing a whole effect,
// and designer values that are out of range or read from a file.

#include "engine/particles/particle_system.h"
#include "engine/scene/world.h"
#include "tests/game/frame/entities/designer_field.h"
#include "tests/support/content_world.h"
#include "tests/support/log_capture.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace rl::test {
namespace {

using Fields = std::function<void(ParticleSystem&)>;

// Builds particle systems in a test world, plays them over chosen frames and checks counts,
// positions, looks and stop reports. Most tests use Particles, which sets the designer fields
// before the system wakes; BuildParticles keeps the defaults and sets only looping, after the
// build. Both add to the one stops counter. Systems made in a loop share the world, so most loops
// hide each when its case is done, and a hidden system does not advance. Expected counts come from
// rate, bursts, duration and lifetime; many frame lengths are binary fractions, so their sums land
// exactly on the times tested.
class ParticleSystemTest : public WorldTest {
protected:
    // Long frames here stand for many short ones; a long fixed step keeps the catch-up limit,
    // which would drop most of such a frame's game time, out of these cases.
    ParticleSystemTest() { world.Time().fixedDeltaTime = 1.0; }

    // Build hands the new object to the callback, which is how the component gets out to the
    // caller. The tests that use this rely on the default duration of one second.
    ParticleSystem& BuildParticles(bool looping) {
        ParticleSystem* made = nullptr;
        Build("Sparks", [&](GameObject& object) { made = &object.AddComponent<ParticleSystem>(); });
        SetDesignerField(*made, "_looping", looping);
        made->SetStoppedHandler([this] { ++stops; });
        return *made;
    }

    // A system on an object of its own, its designer fields set by `fields` before it wakes.
    ParticleSystem& Particles(const Fields& fields, GameObject* parent = nullptr) {
        ParticleSystem* made = nullptr;
        Build(
            "Effect",
            [&](GameObject& object) {
                made = &object.AddComponent<ParticleSystem>([&](ParticleSystem& system) {
                    // These defaults make counting simple: nothing dies within a short test, and
                    // nothing is emitted but what the case asks for. They are set before `fields`
                    // runs, so a case can override them.
                    SetDesignerField(system, "_startLifetime", 100.0f);
                    SetDesignerField(system, "_emissionRate", 0.0f);
                    if (fields) fields(system);
                });
            },
            parent);
        made->SetStoppedHandler([this] { ++stops; });
        return *made;
    }

    void Frames(double seconds, int count) {
        for (int i = 0; i < count; ++i)
            world.Step(seconds);
    }

    // Shared by every system the fixture builds, so a test that loops over cases sets it back to 0
    // for each.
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
        // The clock now stands at 1.1 seconds, past the one-second duration: the plain system has
        // stopped and reported it, while the looping one is in its second round.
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
    // Stopping keeps the clock where it was; only the Clear below sets it back.
    EXPECT_DOUBLE_EQ(particles.Elapsed(), 0.75);
    // Had the clock stayed at 0.75, the next step would take it to 1.5 and end the play.
    particles.Clear();
    particles.Play();
    world.Step(0.75);
    EXPECT_TRUE(particles.IsPlaying()); // a full duration again after the clear
}

TEST_F(ParticleSystemTest, AHiddenSystemDoesNotAdvance) {
    ParticleSystem& particles = BuildParticles(false);
    particles.Play();
    particles.GetGameObject().SetActive(false);
    // Two seconds is more than the whole duration, so a system that ran while hidden would have
    // stopped by now. Playing is a state that hiding keeps, while emitting also needs the object
    // to be active.
    world.Step(2.0);
    EXPECT_TRUE(particles.IsPlaying());
    EXPECT_FALSE(particles.IsEmitting());
    EXPECT_DOUBLE_EQ(particles.Elapsed(), 0.0);
}

TEST_F(ParticleSystemTest, TheRateAndTheBurstsEmitTheirCountOverThePlay) {
    // The list is captured by value because the function returned outlives this call.
    const auto bursts = [](std::vector<ParticleBurst> list) {
        return [list](ParticleSystem& system) { SetDesignerField(system, "_bursts", list); };
    };
    // Runs the parts in order on one system, so a later part would win if two set the same field.
    const auto with = [](std::vector<Fields> parts) {
        return [parts](ParticleSystem& system) {
            for (const Fields& part : parts)
                part(system);
        };
    };
    const auto field = [](const char* name, auto value) {
        return [name, value](ParticleSystem& system) { SetDesignerField(system, name, value); };
    };
    struct Case {
        const char* what;
        Fields fields;
        double frame;
        int frames;
        std::size_t expected;
    };
    // Fractions of a particle carry over between frames: 3 a second at 0.125 gives 0.375 a frame,
    // and 3 after eight. For the loops, count the rounds: twelve frames are 1.5 seconds, three
    // rounds of 0.5 with a burst of 2 each, so 6. With rounds of 0.25, eight frames end just as a
    // fifth round would begin; its burst belongs to the next frame, so 4 and not 5.
    const std::vector<Case> cases = {
        {"10 a second for a second", field("_emissionRate", 10.0f), 0.125, 8, 10},
        {"the same in one frame", field("_emissionRate", 10.0f), 1.0, 1, 10},
        {"3 a second, a part at a time", field("_emissionRate", 3.0f), 0.125, 8, 3},
        {"no more once the duration is over", with({field("_emissionRate", 10.0f), field("_duration", 0.5f)}),
         0.125, 8, 5},
        {"bursts at their times", bursts({{0.0f, 5}, {0.5f, 3}}), 0.125, 8, 8},
        {"a burst on the end of a frame comes once", bursts({{0.25f, 4}}), 0.125, 8, 4},
        {"a burst at the end of the duration comes", bursts({{1.0f, 2}}), 0.125, 9, 2},
        {"a burst past the duration never comes", bursts({{1.5f, 2}}), 0.125, 16, 0},
        {"a burst each round of a loop",
         with({bursts({{0.25f, 2}}), field("_looping", true), field("_duration", 0.5f)}), 0.125, 12, 6},
        {"a burst at the start of each round of a loop",
         with({bursts({{0.0f, 1}}), field("_looping", true), field("_duration", 0.25f)}), 0.125, 8, 4},
        {"the rate goes on round a loop", with({field("_emissionRate", 4.0f), field("_looping", true)}), 0.25,
         8, 8},
        {"a burst of no duration: a one-shot", with({bursts({{0.0f, 6}}), field("_duration", 0.0f)}), 0.125,
         2, 6},
        {"never more than the maximum",
         with({field("_emissionRate", 100.0f), bursts({{0.5f, 50}}), field("_maxParticles", int32_t{7})}),
         0.125, 8, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleSystem& particles = Particles(c.fields);
        particles.Play();
        Frames(c.frame, c.frames);
        EXPECT_EQ(particles.ParticleCount(), c.expected);
        // The list built for drawing has to agree with the count the system keeps.
        EXPECT_EQ(particles.LiveParticles().size(), c.expected);
        // Hidden, the system stands still while the later cases step the same world.
        particles.GetGameObject().SetActive(false);
    }
}

TEST_F(ParticleSystemTest, ParticlesDieWhenTheyHaveLivedTheirLifetime) {
    ParticleSystem& burst = Particles([](ParticleSystem& system) {
        SetDesignerField(system, "_startLifetime", 1.0f);
        SetDesignerField(system, "_bursts", std::vector<ParticleBurst>{{0.0f, 4}});
        SetDesignerField(system, "_duration", 5.0f);
    });
    burst.Play();
    // Seven frames reach 0.875 seconds, short of the lifetime of 1. The eighth lands exactly on
    // it, and a particle whose age equals its lifetime is already gone.
    for (int frame = 1; frame <= 7; ++frame) {
        world.Step(0.125);
        EXPECT_EQ(burst.ParticleCount(), 4u) << frame;
    }
    world.Step(0.125);
    EXPECT_EQ(burst.ParticleCount(), 0u) << "born at 0, gone at 1";

    // At 8 a second, each living half a second, there are always 4, however the frames fall.
    ParticleSystem& stream = Particles([](ParticleSystem& system) {
        SetDesignerField(system, "_startLifetime", 0.5f);
        SetDesignerField(system, "_emissionRate", 8.0f);
        SetDesignerField(system, "_looping", true);
    });
    stream.Play();
    // One second of running in, twice the lifetime, so births and deaths are in balance before the
    // counting starts.
    Frames(0.25, 4);
    // A birth comes every 0.125 seconds and 8 * 0.5 = 4 are alive. Some frames end between births:
    // at 1.4375 those born at 1, 1.125, 1.25 and 1.375 are left. This holds only if births and
    // deaths are placed at their exact times within a frame, not at its ends.
    for (double frame : {0.125, 0.25, 0.0625, 0.1875, 0.25, 0.125}) {
        world.Step(frame);
        EXPECT_EQ(stream.ParticleCount(), 4u) << frame;
    }
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheirCurveAndGradientOverEachParticlesLife) {
    ParticleSystem& particles = Particles([](ParticleSystem& system) {
        SetDesignerField(system, "_startLifetime", 2.0f);
        SetDesignerField(system, "_startSpeed", 0.0f);
        SetDesignerField(system, "_startSize", 2.0f);
        SetDesignerField(system, "_startColor", Color{1.0f, 1.0f, 1.0f, 0.5f});
        // Both keys have the slope of the line between them, (0.5 - 1) / 1 = -0.5, so the curve is
        // straight and the expected size is simply 1 - 0.5 * life times the start size.
        SetDesignerField(system, "_sizeOverLifetime",
                         Curve({{0.0f, 1.0f, -0.5f, -0.5f}, {1.0f, 0.5f, -0.5f, -0.5f}}));
        SetDesignerField(system, "_colorOverLifetime",
                         Gradient({{0.0f, {1.0f, 0.0f, 0.0f, 1.0f}}, {1.0f, {0.0f, 0.0f, 1.0f, 0.0f}}}));
        SetDesignerField(system, "_bursts", std::vector<ParticleBurst>{{0.0f, 1}});
        SetDesignerField(system, "_duration", 5.0f);
    });
    particles.Play();
    // Each step of 0.5 seconds is a quarter of the two-second lifetime. At half of it the size is
    // 2 * 0.75 = 1.5 and the alpha 0.5 * 0.5 = 0.25, since the start colour multiplies the
    // gradient.
    for (float life : {0.25f, 0.5f, 0.75f}) {
        SCOPED_TRACE(life);
        world.Step(0.5);
        ASSERT_EQ(particles.LiveParticles().size(), 1u);
        const LiveParticle& particle = particles.LiveParticles()[0];
        EXPECT_NEAR(particle.size, 2.0f * (1.0f - 0.5f * life), 1e-5f);
        EXPECT_NEAR(particle.color.r, 1.0f - life, 1e-5f);
        EXPECT_NEAR(particle.color.g, 0.0f, 1e-5f);
        EXPECT_NEAR(particle.color.b, life, 1e-5f);
        EXPECT_NEAR(particle.color.a, 0.5f * (1.0f - life), 1e-5f);
    }
}

TEST_F(ParticleSystemTest, StopLeavesTheParticlesToLiveOutTheirLivesAndStopAndClearTakesThem) {
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "stop and clear" : "stop");
        stops = 0;
        ParticleSystem& particles = Particles([](ParticleSystem& system) {
            SetDesignerField(system, "_startLifetime", 1.0f);
            SetDesignerField(system, "_emissionRate", 10.0f);
            SetDesignerField(system, "_looping", true);
        });
        particles.Play();
        Frames(0.25, 2);
        // Ten a second for half a second, born at 0.1, 0.2 and so on up to 0.5.
        ASSERT_EQ(particles.ParticleCount(), 5u);
        if (clear)
            particles.StopAndClear();
        else
            particles.Stop();
        EXPECT_EQ(stops, 1);
        EXPECT_FALSE(particles.IsPlaying());
        EXPECT_EQ(particles.ParticleCount(), clear ? 0u : 5u);
        // At 0.75 seconds the oldest particle, born at 0.1, still has time to live, so a count of
        // 5 means none died and none was added.
        world.Step(0.25);
        EXPECT_EQ(particles.ParticleCount(), clear ? 0u : 5u) << "none new";
        Frames(0.25, 3);
        EXPECT_EQ(particles.ParticleCount(), 0u) << "the last, born at 0.5, died at 1.5";
        particles.Stop();
        EXPECT_EQ(stops, 1) << "reported once";
        particles.GetGameObject().SetActive(false);
    }
}

TEST_F(ParticleSystemTest, LocalParticlesMoveTurnAndScaleWithTheEmitterAndWorldOnesStayBehind) {
    struct Case {
        ParticleSpace space;
        float scale;
        glm::vec3 expected; // after a second: half of it before the emitter moved and turned
        float size;
    };
    // A quarter turn about the up axis takes forward from +Z to +X.
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), kUp);
    const std::vector<Case> cases = {
        // Local: 1 m along its own forward, which now points along +X, from where it is now.
        {ParticleSpace::Local, 1.0f, {11, 0, 0}, 0.5f},
        {ParticleSpace::Local, 2.0f, {12, 0, 0}, 1.0f},
        // World: 1 m along +Z, where it was sent, wherever the emitter went.
        {ParticleSpace::World, 1.0f, {0, 0, 1}, 0.5f},
        {ParticleSpace::World, 2.0f, {0, 0, 2}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space == ParticleSpace::Local ? "local" : "world");
        SCOPED_TRACE(c.scale);
        ParticleSystem& particles = Particles([&](ParticleSystem& system) {
            SetDesignerField(system, "_simulationSpace", c.space);
            SetDesignerField(system, "_startSpeed", 1.0f);
            SetDesignerField(system, "_coneAngle", 0.0f);
            SetDesignerField(system, "_bursts", std::vector<ParticleBurst>{{0.0f, 1}});
            SetDesignerField(system, "_duration", 5.0f);
        });
        GameObject& emitter = particles.GetGameObject();
        // Set before the first step, so that the particle is born with the scale in force. Scale
        // stretches both the distance travelled and the size: locally at scale 2, the particle
        // ends at 10 + 2 = 12 with size 0.5 * 2 = 1.
        emitter.SetLocalScale(glm::vec3(c.scale));
        particles.Play();
        world.Step(0.5);
        // The burst comes at time 0, so the particle was born at the old place and is halfway
        // through its second when the emitter jumps and turns.
        emitter.SetPosition(glm::vec3(10, 0, 0));
        emitter.SetRotation(quarter);
        world.Step(0.5);
        ASSERT_EQ(particles.LiveParticles().size(), 1u);
        const LiveParticle& particle = particles.LiveParticles()[0];
        EXPECT_NEAR(glm::distance(particle.position, c.expected), 0.0f, 1e-4f);
        EXPECT_FLOAT_EQ(particle.size, c.size);
        emitter.SetActive(false);
    }
}

TEST_F(ParticleSystemTest,
       InWorldSpaceParticlesComeOutAlongTheEmittersPathButNotAlongAMoveWhileHiddenOrStopped) {
    ParticleSystem& particles = Particles([](ParticleSystem& system) {
        SetDesignerField(system, "_simulationSpace", ParticleSpace::World);
        SetDesignerField(system, "_startSpeed", 0.0f);
        SetDesignerField(system, "_emissionRate", 4.0f);
        SetDesignerField(system, "_duration", 5.0f);
    });
    particles.Play();
    // Gives the system a first known place to draw the path from. At 4 a second the first birth is
    // due at 0.25, so nothing is emitted yet.
    world.Step(0.01); // where the emitter starts from
    particles.GetGameObject().SetPosition(glm::vec3(4, 0, 0));
    world.Step(0.99);
    std::vector<float> xs;
    for (const LiveParticle& particle : particles.LiveParticles())
        xs.push_back(particle.position.x);
    ASSERT_EQ(xs.size(), 4u);
    for (std::size_t i = 0; i < xs.size(); ++i)
        EXPECT_NEAR(xs[i], 4.0f * ((0.25f * (i + 1) - 0.01f) / 0.99f), 1e-4f) << i;

    // Moved while hidden, as a pool moves an effect, or while stopped: it starts from where it is.
    GameObject& emitter = particles.GetGameObject();
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden" : "stopped");
        emitter.SetPosition(glm::vec3(4, 0, 0));
        world.Step(0.25); // its last place, taken down
        // Takes away the particles of the earlier steps and starts the clock over, so the full
        // second below gives exactly four.
        particles.Clear();
        if (hidden) {
            emitter.SetActive(false);
            emitter.SetPosition(glm::vec3(-50, 0, 0));
            emitter.SetActive(true);
        } else {
            particles.Stop();
            emitter.SetPosition(glm::vec3(-50, 0, 0));
            particles.Play();
        }
        world.Step(1.0);
        ASSERT_EQ(particles.ParticleCount(), 4u);
        for (const LiveParticle& particle : particles.LiveParticles())
            EXPECT_EQ(particle.position.x, -50.0f);
    }
}

TEST_F(ParticleSystemTest, GravityPullsTheSameWayHoweverTheFramesFall) {
    std::vector<glm::vec3> ends;
    // Three ways to split the same second, which must end in the same place.
    for (const std::vector<double>& frames :
         std::vector<std::vector<double>>{{1.0}, {0.25, 0.25, 0.5}, {0.1, 0.9}}) {
        ParticleSystem& particles = Particles([](ParticleSystem& system) {
            SetDesignerField(system, "_simulationSpace", ParticleSpace::World);
            SetDesignerField(system, "_startSpeed", 2.0f);
            SetDesignerField(system, "_coneAngle", 0.0f);
            SetDesignerField(system, "_gravityModifier", 1.0f);
            SetDesignerField(system, "_bursts", std::vector<ParticleBurst>{{0.0f, 1}});
            SetDesignerField(system, "_duration", 5.0f);
        });
        particles.Play();
        for (double frame : frames)
            world.Step(frame);
        ASSERT_EQ(particles.LiveParticles().size(), 1u);
        ends.push_back(particles.LiveParticles()[0].position);
        particles.GetGameObject().SetActive(false);
    }
    // The exact fall after one second is half of g, 4.905 down, with 2 forward from the speed of
    // 2. Adding up velocity frame by frame would give an end that depends on the split, so the
    // motion has to be worked out from the particle's age or by an equally exact step.
    for (const glm::vec3& end : ends)
        EXPECT_NEAR(glm::distance(end, glm::vec3(0, -0.5f * 9.81f, 2)), 0.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticlesEachWithinTheCone) {
    const auto seeded = [](int32_t seed) {
        return [seed](ParticleSystem& system) {
            SetDesignerField(system, "_seed", seed);
            SetDesignerField(system, "_coneAngle", 30.0f);
            SetDesignerField(system, "_emissionRate", 20.0f);
            SetDesignerField(system, "_duration", 5.0f);
        };
    };
    // Two systems with one seed run side by side in the same frames, so they match only if each
    // draws from random numbers of its own; a shared source would deal them different values.
    ParticleSystem& a = Particles(seeded(1));
    ParticleSystem& b = Particles(seeded(1));
    ParticleSystem& c = Particles(seeded(2));
    for (ParticleSystem* system : {&a, &b, &c})
        system->Play();
    Frames(0.1, 10);
    ASSERT_EQ(a.ParticleCount(), 20u);
    bool anotherSeedDiffers = false;
    for (std::size_t i = 0; i < a.ParticleCount(); ++i) {
        const glm::vec3 position = a.LiveParticles()[i].position;
        EXPECT_EQ(position, b.LiveParticles()[i].position) << i;
        anotherSeedDiffers = anotherSeedDiffers || position != c.LiveParticles()[i].position;
        // Normalising a vector of zero length gives NaN, so a particle still at the origin is left
        // out of the angle check.
        if (glm::length(position) > 1e-3f) { // one born at the end of the frame has not moved yet
            // The z of a unit vector is the cosine of its angle from +Z, the unturned emitter's
            // forward. The small allowance covers rounding in the square root and the arc cosine.
            EXPECT_LE(glm::degrees(std::acos(glm::normalize(position).z)), 30.0f + 1e-3f) << i;
        }
    }
    EXPECT_TRUE(anotherSeedDiffers);
}

TEST_F(ParticleSystemTest, PlayAllBelowStartsEverySystemOfTheEffectHiddenOnesToo) {
    // A chain of root, child and hidden, with beside outside it. Starting from the child first
    // shows that the call reaches down only; starting from the root then shows that it includes
    // the system it is called on.
    ParticleSystem& root = Particles({});
    ParticleSystem& child = Particles({}, &root.GetGameObject());
    ParticleSystem& hidden = Particles({}, &child.GetGameObject());
    ParticleSystem& beside = Particles({});
    hidden.GetGameObject().SetActive(false);
    child.PlayAllBelow();
    EXPECT_FALSE(root.IsPlaying()) << "above is not below";
    EXPECT_TRUE(child.IsPlaying());
    EXPECT_TRUE(hidden.IsPlaying());
    EXPECT_FALSE(hidden.IsEmitting());
    root.PlayAllBelow();
    EXPECT_TRUE(root.IsPlaying() && root.IsEmitting());
    EXPECT_FALSE(beside.IsPlaying());
}

TEST_F(ParticleSystemTest, DesignerValuesOutOfRangeAreLoggedByFieldAndBroughtIntoRange) {
    // Made before the system, because the values are checked and logged while Particles builds it.
    LogCapture logs;
    ParticleSystem& particles = Particles([](ParticleSystem& system) {
        SetDesignerField(system, "_emissionRate", -5.0f);
        SetDesignerField(system, "_looping", true);
        SetDesignerField(system, "_duration", 0.0f);
        SetDesignerField(system, "_maxParticles", int32_t{5000000});
        SetDesignerField(system, "_bursts", std::vector<ParticleBurst>{{0.0f, 3}, {-1.0f, -2}});
    });
    for (const char* line : {
             "[Effect (ParticleSystem)] _duration: expected at least 0.01 seconds for a looping system, "
             "found 0; "
             "0.01 is used",
             "[Effect (ParticleSystem)] _emissionRate: expected 0 or more particles a second, found -5; 0 is "
             "used",
             "[Effect (ParticleSystem)] _maxParticles: expected at most 100000 particles, found 5000000; "
             "100000 is "
             "used",
             "[Effect (ParticleSystem)] _bursts[1].time: expected 0 or more seconds, found -1; 0 is used",
             "[Effect (ParticleSystem)] _bursts[1].count: expected 0 or more particles, found -2; 0 is used",
         })
        EXPECT_TRUE(logs.Contains(line)) << line;
    particles.Play();
    // Rounds of 0.01 seconds begin at 0, 0.01 and so on up to 0.09, ten of them with three
    // particles each. Ending at 0.095, between two rounds, keeps rounding from adding or losing
    // one. The raised duration matters here: a round of no length would use up none of the frame's
    // time.
    world.Step(0.095);
    EXPECT_EQ(particles.ParticleCount(), 30u) << "three each round of 0.01 s, and nothing from the rate";
}

TEST(ParticleDesignerDataTest, ASystemReadFromATemplatePlaysOnAwake) {
    ContentWorld designer;
    // The template mixes the forms a file may use: whole numbers for float fields, and colours
    // both as hex text and as a list of four numbers.
    auto& particles =
        *designer
             .Instantiate("templates/dust.json", R"({"template": {"name": "Dust", "components": [
        {"type": "ParticleSystem", "fields": {
            "_duration": 2, "_looping": true, "_playOnAwake": true, "_startLifetime": 0.5, "_startSpeed": 1,
            "_startSize": 0.2, "_startColor": "#C0A080", "_emissionRate": 0,
            "_sizeOverLifetime": [{"t": 0, "v": 1}, {"t": 1, "v": 3}],
            "_colorOverLifetime": [{"t": 0, "c": "#FFFFFF"}, {"t": 1, "c": [1, 1, 1, 0]}],
            "_bursts": [{"time": 0, "count": 12}, {"time": 1, "count": 3}],
            "_maxParticles": 50, "_simulationSpace": "World", "_coneAngle": 180, "_gravityModifier": 0.2,
            "_seed": 9}}]}})")
             .GetComponent<ParticleSystem>();
    // Nothing here calls Play; the template's _playOnAwake has started it by the time Instantiate
    // returns.
    EXPECT_TRUE(particles.IsPlaying());
    designer.world.Step(0.25);
    EXPECT_EQ(particles.ParticleCount(), 12u);
    // The clock is now at 1.25 seconds. The three from the burst at 1 are 0.25 old, half of their
    // lifetime, and the system is still in its first round of 2 seconds.
    designer.world.Step(1.0);
    EXPECT_EQ(particles.ParticleCount(), 3u) << "the first burst died at 0.5";
}

} // namespace
} // namespace rl::test
