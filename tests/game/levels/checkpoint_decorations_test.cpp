// A checkpoint's flag, wall and particles: animated when it is reached by driving, at their end
// state at once and without particles when a revival restores it.

#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/levels/checkpoint_decorations.h"
#include "tests/game/frame/entities/designer_field.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

namespace rl::test {
namespace {

// Builds one checkpoint whose flag, wall and particle decorations all listen to the same trigger,
// then fires that trigger in one of two ways and compares the objects with their end markers. The
// constructor wires everything before the test body runs, so a test only has to fire the trigger
// and step time with Frames. The bool parameter picks the way, and both ways must finish in the
// same end state.
class CheckpointDecorationsTest : public WorldTest, public ::testing::WithParamInterface<bool> {
protected:
    CheckpointDecorationsTest() {
        Build("checkpoint", [&](GameObject& root) {
            trigger = &root.AddComponent<CheckpointTrigger>();
            GameObject& flagEnd = TestScene().CreateGameObject("flag end", &root);
            flagEnd.SetPosition({0, 4, 0});
            GameObject& wallEnd = TestScene().CreateGameObject("wall end", &root);
            wallEnd.SetLocalScale({1, 3, 1});
            // Flag and wall keep their default position and scale, so the distance to y 4 and to
            // scale 3 is what shows whether they have moved.
            flag = &TestScene().CreateGameObject("flag", &root);
            wall = &TestScene().CreateGameObject("wall", &root);
            particles = &root.AddComponent<ParticleSystem>();
            root.AddComponent<CheckpointFlag>([&](CheckpointFlag& d) {
                SetDesignerField(d, "_checkpointTrigger", RefTo(*trigger));
                SetDesignerField(d, "_flag", RefTo(*flag));
                SetDesignerField(d, "_endPosition", RefTo(flagEnd));
            });
            root.AddComponent<CheckpointWall>([&](CheckpointWall& d) {
                SetDesignerField(d, "_checkpointTrigger", RefTo(*trigger));
                SetDesignerField(d, "_wall", RefTo(*wall));
                SetDesignerField(d, "_wallEndPoint", RefTo(wallEnd));
            });
            root.AddComponent<CheckpointVFX>([&](CheckpointVFX& d) {
                SetDesignerField(d, "_checkpointTrigger", RefTo(*trigger));
                SetDesignerField(d, "_particleSystem", Ref<IParticleSystem>(particles, particles->Id()));
            });
        });
        // Starts from a stopped system, so that IsPlaying later reflects the trigger and not the
        // way the scene was built.
        particles->Stop();
        car = &Build("car", [](GameObject& o) {
            o.AddComponent<Rigidbody>().SetTag("Car");
            o.AddComponent<BoxCollider>();
        });
    }

    void Frames(int count) {
        // Steps of 0.05 s: 3 make 0.15 s, inside both animations, and 25 make 1.25 s, longer than
        // either.
        for (int i = 0; i < count; ++i)
            world.Step(0.05);
    }

    CheckpointTrigger* trigger = nullptr;
    GameObject* flag = nullptr;
    GameObject* wall = nullptr;
    GameObject* car = nullptr;
    ParticleSystem* particles = nullptr;
};

// The parameter: restored by a revival (forced) rather than reached by driving.
TEST_P(CheckpointDecorationsTest, ADrivenCheckpointAnimatesAndARestoredOneJumps) {
    const bool forced = GetParam();
    if (forced)
        trigger->MakeAchieved();
    else
        trigger->OnTriggerEnter(*car->GetComponent<Collider>());
    // No frame has run since the trigger fired, so these checks see only what it did
    // synchronously.
    EXPECT_EQ(particles->IsPlaying(), !forced);
    if (forced) {
        EXPECT_FLOAT_EQ(flag->Position().y, 4.0f);
        EXPECT_FLOAT_EQ(wall->LocalScale().y, 3.0f);
    } else {
        EXPECT_LT(flag->Position().y, 4.0f) << "the flag moves over its half second";
        EXPECT_LT(wall->LocalScale().y, 3.0f) << "the wall grows over its second";
        Frames(3);
        EXPECT_GT(flag->Position().y, 0.0f);
        EXPECT_LT(wall->LocalScale().y, 3.0f);
    }
    // The driven case has now run 28 steps, 1.4 s, past the wall's one second; the restored case
    // must not drift from its end state.
    Frames(25);
    EXPECT_FLOAT_EQ(flag->Position().y, 4.0f);
    EXPECT_FLOAT_EQ(wall->LocalScale().y, 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Achievements, CheckpointDecorationsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "Restored" : "Driven";
                         });

} // namespace
} // namespace rl::test
