// What the render system takes from the other systems each frame without the game asking: the
// camera rig's live view, every shown particle system's live particles as billboards, and the
// physics' poses of each step, to draw bodies between steps.

#include "engine/camera/camera_rig.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/pose_conversions.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/headless_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "tests/game/frame/entities/designer_field.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace rl::test {
namespace {

// The renderer normalises the rotation it is given, which may move it by a rounding.
void ExpectSameView(const CameraView& drawn, const CameraView& given) {
    EXPECT_EQ(drawn.pose.position, given.pose.position);
    EXPECT_GT(std::abs(glm::dot(ToGlm(drawn.pose.rotation), ToGlm(given.pose.rotation))), 1.0f - 1e-6f);
    EXPECT_EQ(drawn.verticalFovDegrees, given.verticalFovDegrees);
    EXPECT_EQ(drawn.nearPlane, given.nearPlane);
    EXPECT_EQ(drawn.farPlane, given.farPlane);
}

class RenderSystemFeedsTest : public WorldTest {
protected:
    void SetUp() override {
        renderer = world.FindSystem<HeadlessRenderer>();
        rig = world.FindSystem<CameraRig>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(rig, nullptr);
    }

    void Frame() { world.Step(1.0 / 60.0); }
    glm::vec3 DrawnFrom() const { return ToGlm(renderer->LastFrame().camera.pose.position); }

    HeadlessRenderer* renderer = nullptr;
    CameraRig* rig = nullptr;
};

TEST_F(RenderSystemFeedsTest, TheThreeDPassDrawsFromTheRigsLiveCamera) {
    Frame();
    EXPECT_EQ(renderer->LastFrame().camera, DefaultCameraView()) << "no camera yet: the default view";

    VirtualCamera* camera = nullptr;
    GameObject& object = Build("Camera", [&](GameObject& o) {
        o.SetPosition({3, 4, 5});
        camera = &o.AddComponent<VirtualCamera>([](VirtualCamera& c) { c.SetFieldOfView(40.0f); });
    });
    Frame();
    ExpectSameView(renderer->LastFrame().camera, rig->LiveView());
    EXPECT_EQ(DrawnFrom(), glm::vec3(3, 4, 5));
    EXPECT_EQ(renderer->View().verticalFovDegrees, 40.0f);

    object.SetPosition({7, 1, 2});
    Frame();
    EXPECT_EQ(DrawnFrom(), glm::vec3(7, 1, 2)) << "the view follows the camera the same frame";

    camera->SetEnabled(false);
    object.SetPosition({0, 0, 0});
    Frame();
    EXPECT_EQ(DrawnFrom(), glm::vec3(7, 1, 2)) << "with no camera left the view stays where it was";

    rig->SetEnabled(false);
    CameraView plain = DefaultCameraView();
    plain.pose.position = {-2, 9, 1};
    rig->SetPlainView(plain);
    Frame();
    ExpectSameView(renderer->LastFrame().camera, plain); // switched off, the rig shows the plain view
}

TEST_F(RenderSystemFeedsTest, AViewSetOnTheRendererStaysWhileTheRigShowsNoCamera) {
    CameraView set = DefaultCameraView();
    set.pose.position = {1, 2, 3};
    renderer->SetCameraView(set);
    Frame();
    Frame();
    ExpectSameView(renderer->LastFrame().camera, set);
}

// A burst of `count` that plays at once and lives long, in bright red.
ParticleSystem& Burst(GameObject& object, int32_t count) {
    return object.AddComponent<ParticleSystem>([count](ParticleSystem& system) {
        SetDesignerField(system, "_playOnAwake", true);
        SetDesignerField(system, "_startLifetime", 100.0f);
        SetDesignerField(system, "_emissionRate", 0.0f);
        SetDesignerField(system, "_startSize", 0.25f);
        SetDesignerField(system, "_startColor", Color{1.0f, 0.2f, 0.1f, 0.8f});
        SetDesignerField(system, "_bursts", std::vector<ParticleBurst>{{0.0f, count}});
    });
}

TEST_F(RenderSystemFeedsTest, EveryShownParticleIsDrawnAsABillboardEachFrame) {
    ParticleSystem* sparks = nullptr;
    ParticleSystem* smoke = nullptr;
    GameObject& first = Build("Sparks", [&](GameObject& o) { sparks = &Burst(o, 5); });
    Build("Smoke", [&](GameObject& o) {
        o.SetPosition({0, 10, 0});
        o.SetLocalScale({2, 2, 2});
        smoke = &Burst(o, 3);
    });
    Frame();
    ASSERT_EQ(sparks->ParticleCount(), 5u);
    ASSERT_EQ(smoke->ParticleCount(), 3u);

    const auto expectDrawn = [&](const std::vector<const ParticleSystem*>& shown) {
        std::vector<LiveParticle> live;
        for (const ParticleSystem* system : shown)
            live.insert(live.end(), system->LiveParticles().begin(), system->LiveParticles().end());
        const std::vector<Billboard>& drawn = renderer->LastFrame().billboards;
        ASSERT_EQ(drawn.size(), live.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(ToGlm(drawn[i].position), live[i].position);
            EXPECT_EQ(drawn[i].width, live[i].size);
            EXPECT_EQ(drawn[i].height, live[i].size);
            EXPECT_EQ(drawn[i].color,
                      (Rgba{live[i].color.r, live[i].color.g, live[i].color.b, live[i].color.a}));
            EXPECT_EQ(drawn[i].shape, BillboardShape::Disc);
        }
    };
    expectDrawn({sparks, smoke});
    EXPECT_EQ(renderer->LastFrame().billboards.back().width, 0.5f) << "the emitter's scale sizes them";
    Frame();
    expectDrawn({sparks, smoke}); // asked for again: a billboard lasts one frame

    first.SetActive(false);
    Frame();
    expectDrawn({smoke}); // a hidden system's particles are not shown

    smoke->Stop();
    Frame();
    expectDrawn({smoke}); // stopped, its particles live out their lives, drawn
    smoke->Clear();
    Frame();
    EXPECT_TRUE(renderer->LastFrame().billboards.empty());
}

TEST_F(RenderSystemFeedsTest, ABodyIsDrawnBetweenItsLastTwoStepsAndATeleportWhereItIs) {
    world.Time().fixedDeltaTime = 0.1;
    GameObject& ball = Build("Ball", [](GameObject& o) {
        o.AddComponent<Rigidbody>([](Rigidbody& b) { b.SetUseGravity(false); });
        o.AddComponent<SphereCollider>();
        o.AddComponent<MeshRenderer>();
    });
    ball.GetComponent<Rigidbody>()->SetVelocity({6.0f, 0.0f, 0.0f});
    const auto drawnX = [&] { return renderer->LastFrame().batches.at(0).instances.at(0).model[3].x; };
    world.Step(0.1);
    world.Step(0.125); // steps at 0.6 m, then 1.2 m, with a quarter of a step over
    ASSERT_NEAR(ball.Position().x, 1.2f, 1e-4f);
    EXPECT_NEAR(drawnX(), 0.75f, 1e-4f) << "a quarter of the way from the step before";
    EXPECT_NEAR(ball.Position().x, 1.2f, 1e-4f) << "drawing writes nothing";

    ball.SetPosition({50.0f, 0.0f, 0.0f});
    world.Step(0.0);
    EXPECT_NEAR(drawnX(), 50.0f, 1e-4f) << "a teleport is drawn where it is, at once";
    world.Step(0.125); // a step to 50.6 m, and half a step over
    EXPECT_NEAR(drawnX(), 50.3f, 1e-4f) << "and blended from there to where the step took it";
}

} // namespace
} // namespace rl::test
