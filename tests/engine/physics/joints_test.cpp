// Hinge and fixed joints: a hinge turns about its axis only, its spring reaches a target that
// may move (waking a body at rest), its motor turns it, its limits hold it; a fixed joint welds;
// destroying or disabling a joint frees the bodies at once.

#include "engine/physics/joints.h"
#include "tests/engine/physics/physics_fixture.h"
#include "tests/support/log_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/fmt/fmt.h>

namespace rl::test {
namespace {

class JointsTest : public PhysicsTest {
protected:
    // A door 2 m wide hung on a hinge about the world's +Y at its left edge, no gravity to pull it.
    GameObject& Door(const std::function<void(HingeJoint&)>& configure = {}) {
        return Build("door", [&](GameObject& o) {
            o.SetPosition({1.0f, 1.0f, 0.0f});
            o.AddComponent<Rigidbody>([](Rigidbody& b) {
                b.SetUseGravity(false);
                b.SetAngularDrag(0.0f);
            });
            o.AddComponent<BoxCollider>([](BoxCollider& box) { box.SetSize({2.0f, 2.0f, 0.1f}); });
            o.AddComponent<HingeJoint>([&](HingeJoint& hinge) {
                hinge.SetAnchor({-1.0f, 0.0f, 0.0f});
                hinge.SetAxis(kUp);
                if (configure) configure(hinge);
            });
        });
    }
};

TEST_F(JointsTest, AHingeSpringReachesItsTargetAndFollowsItWhenItMoves) {
    GameObject& door = Door([](HingeJoint& hinge) {
        hinge.SetSpring({40.0f, 8.0f, 60.0f});
        hinge.SetUseSpring(true);
    });
    HingeJoint& hinge = *door.GetComponent<HingeJoint>();
    EXPECT_NEAR(hinge.Angle(), 0.0f, 1e-3f) << "counted from where it was made";
    Frames(300);
    EXPECT_NEAR(hinge.Angle(), 60.0f, 1.0f);
    EXPECT_NEAR(hinge.Velocity(), 0.0f, 1.0f);
    // Turned +60 degrees about +Y through its left edge, the engine's way round: its middle went
    // from +X toward -Z.
    const glm::vec3 middle = glm::vec3(0.0f, 1.0f, 0.0f) + glm::angleAxis(glm::radians(60.0f), kUp) * kRight;
    EXPECT_NEAR(door.Position().x, middle.x, 0.03f);
    EXPECT_NEAR(door.Position().z, middle.z, 0.03f);
    EXPECT_LT(door.Position().z, -0.5f);
    EXPECT_NEAR(door.Position().y, 1.0f, 1e-3f) << "about its axis only";

    // At rest long enough to sleep; a new target wakes it.
    Frames(300);
    ASSERT_TRUE(door.GetComponent<Rigidbody>()->IsSleeping());
    JointSpring spring = hinge.Spring();
    spring.targetPosition = -30.0f;
    hinge.SetSpring(spring);
    EXPECT_FALSE(door.GetComponent<Rigidbody>()->IsSleeping());
    Frames(300);
    EXPECT_NEAR(hinge.Angle(), -30.0f, 1.0f);
}

TEST_F(JointsTest, ASpringStifferThanTheDoorCanFollowInAStepIsWarnedAboutAndStillReachesItsTarget) {
    // The door turns about its edge with its inertia, (4 + 0.01) / 12, and its 1 kg 1 m out.
    const float moment = (4.0f + 0.01f) / 12.0f + 1.0f;
    const float step = static_cast<float>(world.Time().fixedDeltaTime);
    const float cap = moment / (16.0f * step * step);
    const struct {
        float spring;
        float effective;
        std::size_t warnings;
    } cases[] = {{40.0f, 40.0f, 0}, {0.9f * cap, 0.9f * cap, 0}, {4.0f * cap, cap, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spring);
        LogCapture log;
        GameObject& door = Door([&](HingeJoint& hinge) {
            hinge.SetSpring({c.spring, 0.2f * c.spring, 60.0f});
            hinge.SetUseSpring(true);
        });
        HingeJoint& hinge = *door.GetComponent<HingeJoint>();
        EXPECT_NEAR(hinge.EffectiveSpring(), c.effective, 1e-3f * c.effective);
        Frames(60);
        for (float target : {20.0f, 60.0f}) // a moving target says nothing more
            hinge.SetSpring({c.spring, 0.2f * c.spring, target});
        Frames(240);
        EXPECT_NEAR(hinge.Angle(), 60.0f, 1.0f);
        const std::vector<std::string> warnings = log.LinesAt("warning");
        ASSERT_EQ(warnings.size(), c.warnings);
        if (c.warnings) {
            EXPECT_THAT(warnings[0], ::testing::HasSubstr("[door (HingeJoint)] _spring: a stiffness of " +
                                                          fmt::format("{}", c.spring)));
        }
        world.Destroy(door);
        Frames(1);
    }
}

TEST_F(JointsTest, AHingeMotorTurnsItAndLimitsHoldIt) {
    GameObject& door = Door([](HingeJoint& hinge) {
        hinge.SetMotor({90.0f, 100.0f});
        hinge.SetUseMotor(true);
    });
    door.GetComponent<Rigidbody>()->SetMaxAngularVelocity(100.0f);
    HingeJoint& hinge = *door.GetComponent<HingeJoint>();
    Frames(30);
    EXPECT_NEAR(hinge.Velocity(), 90.0f, 2.0f);
    EXPECT_GT(hinge.Angle(), 30.0f);
    hinge.SetLimits({-20.0f, 50.0f});
    hinge.SetUseLimits(true);
    Frames(120);
    EXPECT_NEAR(hinge.Angle(), 50.0f, 2.0f) << "driven against its upper limit";
    hinge.SetMotor({-90.0f, 100.0f});
    Frames(120);
    EXPECT_NEAR(hinge.Angle(), -20.0f, 2.0f);
}

TEST_F(JointsTest, AFixedJointWeldsAndDestroyingOrDisablingAJointFreesTheBodiesAtOnce) {
    const struct {
        const char* name;
        std::function<void(World&, Joint&)> free;
    } cases[] = {
        {"destroyed", [](World& w, Joint& joint) { w.Destroy(joint); }},
        {"disabled", [](World&, Joint& joint) { joint.SetEnabled(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A lamp welded to a beam that hangs fixed in the world.
        GameObject& beam = Build("beam", [](GameObject& o) {
            o.SetPosition({0.0f, 10.0f, 0.0f});
            o.AddComponent<Rigidbody>();
            o.AddComponent<BoxCollider>([](BoxCollider& box) { box.SetSize({4.0f, 0.2f, 0.2f}); });
            o.AddComponent<FixedJoint>();
        });
        GameObject& lamp = Build("lamp", [&](GameObject& o) {
            o.SetPosition({2.0f, 9.5f, 0.0f});
            o.AddComponent<Rigidbody>();
            o.AddComponent<SphereCollider>([](SphereCollider& s) { s.SetRadius(0.2f); });
            o.AddComponent<FixedJoint>(
                [&](FixedJoint& joint) { joint.SetConnectedBody(beam.GetComponent<Rigidbody>()); });
        });
        Frames(60);
        EXPECT_NEAR(lamp.Position().y, 9.5f, 0.01f);
        EXPECT_NEAR(beam.Position().y, 10.0f, 0.01f);
        c.free(world, *lamp.GetComponent<FixedJoint>());
        Frames(30);
        EXPECT_LT(lamp.Position().y, 8.5f) << "free, it falls";
        EXPECT_NEAR(beam.Position().y, 10.0f, 0.01f);
        world.Destroy(beam);
        world.Destroy(lamp);
        Frames(1);
    }
}

} // namespace
} // namespace rl::test
