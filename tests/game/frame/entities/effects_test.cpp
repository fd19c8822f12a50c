// Effects: pooled particle effects that return to their pool when they finish, spawners found by
// effect kind, and a camera shake that fades its camera's noise out.

#include "engine/assets/content.h"
#include "engine/camera/camera_rig.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/errors.h"
#include "engine/core/pose_conversions.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "game/frame/entities/camera_shake.h"
#include "game/frame/entities/despawnable_particle_system.h"
#include "game/frame/entities/on_global_event_activate_camera_shake.h"
#include "game/frame/entities/pool.h"
#include "game/frame/entities/typed_effect_spawner.h"
#include "game/frame/entities/typed_effect_spawner_resolver.h"
#include "game/frame/global_event.h"
#include "game/frame/resolver.h"
#include "game/frame/validation_errors.h"
#include "tests/game/frame/entities/designer_field.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace rl::test {
namespace {

using ::testing::FloatNear;
using ::testing::HasSubstr;

// Steps a world by hand to follow particle effects from spawning to their return, the lookup of
// spawners by type, and shakes acting on a virtual camera. The base fixture writes a sparks
// template to temporary content, opens an empty scene and offers helpers that build pools and
// spawners in code. A derived fixture adds a camera whose shake is started by a raised event. Each
// test builds its objects in a callback, spawns or activates something, lets time pass with Step,
// and reads the state of the components.
const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

class EffectsTest : public ::testing::Test {
protected:
    EffectsTest() {
        // A duration of 1 lets a test cross the end of play in two steps of 0.6 seconds: still
        // playing at 0.6, over at 1.2.
        content.Write("templates/sparks.json", R"({"template": {"name": "Sparks", "components": [
            {"type": "CachedEntity"}, {"type": "Effect"}, {"type": "DespawnableParticleSystem"},
            {"type": "ParticleSystem", "fields": {"_duration": 1}}]}})");
        world = std::make_unique<World>(WorldServices{&store, nullptr, content.Root()});
        // Long frames here stand for many short ones; a long fixed step keeps the catch-up limit,
        // which would drop most of such a frame's game time, out of these cases.
        world->Time().fixedDeltaTime = 1.0;
        // The scene starts empty, so what a test finds in it is what the test built itself.
        world->RegisterScene("test", [](Scene&) {});
        world->LoadScene("test");
    }

    GameObject& Build(const char* name, const std::function<void(GameObject&)>& build,
                      GameObject* parent = nullptr) {
        // Creation steps see all that `build` adds, whatever the order: one test adds its resolver
        // before the spawners, and the resolver still notices that two of them share a type.
        return world->CreateHierarchy(*world->ActiveScene(), name, build, parent);
    }

    // A pool of sparks on `object`, with a spawner of `type` beside it.
    TypedEffectPoolSpawner& AddSparksPool(GameObject& object, EffectType& type, int capacity = 1) {
        std::vector<ContentError> errors;
        Template* sparks = world->GetContent().LoadTemplate("templates/sparks.json", errors);
        EXPECT_TRUE(errors.empty());
        Pool& pool = object.AddComponent<Pool>();
        // The setter finds a field by name and demands exactly the field's type, throwing
        // logic_error otherwise. So the template goes in as a reference made by RefTo, not as the
        // raw pointer.
        SetDesignerField(pool, "_template", RefTo(*sparks));
        SetDesignerField(pool, "_initialCapacity", capacity);
        auto& spawner = object.AddComponent<TypedEffectPoolSpawner>();
        SetDesignerField(spawner, "_type", RefTo(type));
        return spawner;
    }

    static GameObject& Child(GameObject& parent, const char* name) {
        GameObject& child = parent.GetScene().CreateGameObject(name);
        child.SetParent(&parent);
        return child;
    }

    // Members are destroyed in reverse order, so the world goes first, while the store and the
    // content folder it was given still exist.
    TempContent content;
    MemoryKeyValueStore store;
    std::unique_ptr<World> world;
};

TEST_F(EffectsTest, APooledParticleEffectRestartsWhenSpawnedAndReturnsWhenItHasPlayed) {
    EffectType& sparksType = world->CreateAsset<EffectType>("sparks");
    TypedEffectPoolSpawner* spawner = nullptr;
    Pool* pool = nullptr;
    Build("Effects", [&](GameObject& object) {
        spawner = &AddSparksPool(object, sparksType);
        pool = object.GetComponent<Pool>();
    });
    // The pool holds a single object, so this spawn takes it and leaves no free one.
    Effect& effect = spawner->Spawn(glm::vec3(1, 2, 3), kNoRotation);
    auto& particles = *effect.GetComponent<ParticleSystem>();
    EXPECT_EQ(effect.GetGameObject().Position(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(particles.IsPlaying());
    EXPECT_EQ(pool->FreeCount(), 0);

    world->Step(0.6);
    EXPECT_TRUE(particles.IsPlaying());
    // Brings the total to 1.2 seconds, past the duration of 1. The particle system stops, and its
    // stop despawns the effect, which puts the object back in the pool.
    world->Step(0.6);
    EXPECT_FALSE(particles.IsPlaying());
    EXPECT_FALSE(effect.GetComponent<DespawnableParticleSystem>()->IsSpawned());
    EXPECT_EQ(pool->FreeCount(), 1);

    // Reused, it starts from nothing rather than from where it ended.
    EXPECT_EQ(&spawner->Spawn(glm::vec3(0), kNoRotation), &effect);
    EXPECT_DOUBLE_EQ(particles.Elapsed(), 0.0);
    EXPECT_TRUE(particles.IsPlaying());
}

TEST_F(EffectsTest, AParticleEffectThatGoesLeavesItsParticleSystemUnhooked) {
    DespawnableParticleSystem* effect = nullptr;
    ParticleSystem* particles = nullptr;
    GameObject& object = Build("Smoke", [&](GameObject& o) {
        effect = &o.AddComponent<DespawnableParticleSystem>();
        particles = &o.AddComponent<ParticleSystem>();
    });
    effect->Spawn(glm::vec3(0), kNoRotation);
    // Removes the effect component alone. The object and its particle system stay, so a handler
    // left behind could still be called.
    world->Destroy(*effect);
    // Gives the world a frame to carry out the removal before the particle system is stopped.
    world->Step(0.02);
    particles->Stop(); // its stop handler would despawn the object
    EXPECT_TRUE(object.ActiveSelf());
}

TEST_F(EffectsTest, APoolSpawnerNeedsAPoolBesideIt) {
    TypedEffectPoolSpawner* spawner = nullptr;
    Build("Lonely", [&](GameObject& object) { spawner = &object.AddComponent<TypedEffectPoolSpawner>(); });
    // Building the object without a pool lets no exception through; the error reaches whoever
    // calls Spawn.
    EXPECT_THROW(spawner->Spawn(glm::vec3(0), kNoRotation), ComponentValidationErrorBase);
}

TEST_F(EffectsTest, TheResolverHandsOutTheSpawnerOfEachKindFromBelowIt) {
    EffectType& sparks = world->CreateAsset<EffectType>("sparks");
    EffectType& dust = world->CreateAsset<EffectType>("dust");
    EffectType& smoke = world->CreateAsset<EffectType>("smoke");
    TypedEffectSpawnerResolver* resolver = nullptr;
    TypedEffectPoolSpawner *sparksSpawner = nullptr, *dustSpawner = nullptr;
    Build("Effects", [&](GameObject& object) {
        resolver = &object.AddComponent<TypedEffectSpawnerResolver>();
        // This spawner sits on the resolver's own object and the dust one on a child, so the
        // search has to cover both.
        sparksSpawner = &AddSparksPool(object, sparks);
        dustSpawner = &AddSparksPool(Child(object, "Dust"), dust);
        GameObject& hidden = Child(object, "Hidden"); // inactive objects do not count
        AddSparksPool(hidden, smoke);
        // Switched off while the hierarchy is still being built, so the smoke spawner is already
        // inactive when the resolver looks for spawners.
        hidden.SetActive(false);
    });
    EXPECT_EQ(&resolver->Get(sparks), sparksSpawner);
    EXPECT_EQ(&resolver->Get(dust), dustSpawner);
    try {
        resolver->Get(smoke);
        FAIL() << "expected an ArgumentError";
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "Spawner of effects of type smoke is not registered.");
    }
}

TEST_F(EffectsTest, TwoSpawnersOfOneKindAreRefusedWhenTheResolverIsCreated) {
    EffectType& sparks = world->CreateAsset<EffectType>("sparks");
    // Capturing starts before the build, because the refusal is logged while the hierarchy is
    // created and does not leave Build as an exception.
    LogCapture logs;
    Build("Effects", [&](GameObject& object) {
        object.AddComponent<TypedEffectSpawnerResolver>();
        AddSparksPool(object, sparks);
        AddSparksPool(Child(object, "More"), sparks);
    });
    EXPECT_TRUE(
        logs.Contains("Two spawners of effects of type sparks below Effects (TypedEffectSpawnerResolver)."));
}

class CameraShakeTest : public EffectsTest {
protected:
    // A camera, its shake and a reactor to `shakeEvent`, injected by a resolver.
    CameraShakeTest() {
        Build("Camera", [&](GameObject& object) {
            object.AddComponent<Resolver>();
            camera = &object.AddComponent<VirtualCamera>();
            shake = &object.AddComponent<CameraShake>();
            // Gain 2 over 1 second makes the expected values easy to work out: t seconds after the
            // start, the amplitude is 2 * (1 - t), and 0 from then on.
            SetDesignerField(*shake, "_amplitudeGain", 2.0f);
            SetDesignerField(*shake, "_duration", 1.0f);
            // Starts switched off, so a test that later finds the shake enabled knows that the
            // event or Activate did it.
            shake->SetEnabled(false);
            object.AddComponent<OnGlobalEvent_ActivateCameraShake>().SetGlobalEvent(RefTo(shakeEvent));
        });
    }

    // Initialised after the base fixture has made the world and before this constructor's body,
    // which hands the event to the reactor.
    GlobalEvent& shakeEvent = world->CreateAsset<GlobalEvent>("crashed");
    VirtualCamera* camera = nullptr;
    CameraShake* shake = nullptr;
};

TEST_F(CameraShakeTest, TheAmplitudeFadesOverTheDurationAndStaysWhereItEnded) {
    shakeEvent.Raise();
    EXPECT_TRUE(shake->Enabled());
    EXPECT_FLOAT_EQ(camera->AmplitudeGain(), 2.0f); // full strength at once
    struct Frame {
        double delta;
        float amplitude;
        bool running;
    };
    // The deltas add up to 0.25, 0.75 and 1.25 seconds, giving 2 * 0.75 = 1.5, 2 * 0.25 = 0.5 and
    // then 0. The last step overshoots the duration, and the amplitude stops at 0 instead of going
    // negative.
    const std::vector<Frame> frames = {{0.25, 1.5f, true}, {0.5, 0.5f, true}, {0.5, 0.0f, false}};
    for (const Frame& frame : frames) {
        world->Step(frame.delta);
        EXPECT_THAT(camera->AmplitudeGain(), FloatNear(frame.amplitude, 1e-5f));
        EXPECT_EQ(shake->Enabled(), frame.running);
    }
    // A value the shake would not produce by itself, so any further write to the camera would show
    // up after the next step.
    camera->SetAmplitudeGain(0.7f);
    world->Step(0.5);
    EXPECT_FLOAT_EQ(camera->AmplitudeGain(), 0.7f); // switched off, it leaves the noise alone
}

TEST_F(CameraShakeTest, ActivatingARunningShakeRestartsItAtFullStrength) {
    shake->Activate();
    world->Step(0.75);
    EXPECT_THAT(camera->AmplitudeGain(), FloatNear(0.5f, 1e-5f));
    shakeEvent.Raise();
    EXPECT_FLOAT_EQ(camera->AmplitudeGain(), 2.0f);
    // Now 1.5 seconds after the first activation but 0.75 after the restart. Without a restart the
    // shake would be over; with it the amplitude is 2 * 0.25 = 0.5 again.
    world->Step(0.75);
    EXPECT_TRUE(shake->Enabled()); // a full second again from the restart
    EXPECT_THAT(camera->AmplitudeGain(), FloatNear(0.5f, 1e-5f));
}

TEST_F(EffectsTest, ACameraShakeShakesTheViewTheRigShowsUntilItIsOver) {
    CameraRig& rig = world->AddSystem(std::make_unique<CameraRig>());
    VirtualCamera* camera = nullptr;
    CameraShake* shake = nullptr;
    Build("Camera", [&](GameObject& object) {
        object.AddComponent<Resolver>();
        camera = &object.AddComponent<VirtualCamera>(
            [](VirtualCamera& made) { SetDesignerField(made, "_noisePosition", glm::vec3(0.5f)); });
        // Unlike the shake in CameraShakeTest, this one is not switched off, so the first check
        // shows that it stays quiet until Activate even so.
        shake = &object.AddComponent<CameraShake>();
        SetDesignerField(*shake, "_duration", 1.0f);
    });
    // Measures how far the view shown by the rig is from the camera object's own position, which
    // is 0 when no shake is applied.
    const auto shaken = [&] {
        return glm::distance(ToGlm(rig.LiveView().pose.position), camera->GetGameObject().Position());
    };
    world->Step(0.1);
    EXPECT_EQ(shaken(), 0.0f) << "a shake that never started leaves the view still";
    shake->Activate();
    float largest = 0.0f;
    // Nine steps of 0.1 stay inside the duration of 1 second. The largest offset is kept because
    // noise may come close to zero in any single frame.
    for (int frame = 0; frame < 9; ++frame) {
        world->Step(0.1);
        largest = std::max(largest, shaken());
    }
    EXPECT_GT(largest, 0.01f);
    // Takes the shake to about 1.1 seconds, past its end, where the view must match the camera's
    // position exactly again.
    world->Step(0.2);
    EXPECT_FALSE(shake->Enabled());
    EXPECT_EQ(shaken(), 0.0f);
}

} // namespace
} // namespace rl::test
