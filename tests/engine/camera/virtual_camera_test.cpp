// Virtual cameras following their targets: the follow offset turned by the follow angle, damping
// per axis and of the rotation (converging the same however time is cut into frames), looking at
// a target, the framing distance and the tracked-object offset, a cleared or destroyed target, a
// direct pose, and snapping.

#include "tests/engine/camera/camera_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace rl::test {
namespace {

class VirtualCameraTest : public ::testing::Test, public CameraWorld {
protected:
    // A camera following `target` (and looking at it when asked), with the given damping.
    VirtualCamera& Follower(GameObject& target, glm::vec3 offset, glm::vec3 damping, bool lookAt = false) {
        return Camera("Follower", glm::vec3(0.0f), 10, [&](VirtualCamera& camera) {
            camera.SetFollowTarget(&target);
            if (lookAt) camera.SetLookAtTarget(&target);
            SetDesignerField(camera, "_followOffset", offset);
            SetDesignerField(camera, "_positionDamping", damping);
        });
    }

    static glm::vec3 PositionOf(const VirtualCamera& camera) { return camera.GetGameObject().Position(); }
};

TEST_F(VirtualCameraTest, TheFollowOffsetIsTurnedAboutTheVerticalByTheFollowAngle) {
    GameObject& target = Object("Car", glm::vec3(10, 0, 10));
    VirtualCamera& camera = Follower(target, glm::vec3(0, 2, -8), glm::vec3(0.0f));
    struct Case {
        float degrees;
        glm::vec3 expected;
    };
    // +90 turns forward into right, so behind into left.
    const std::vector<Case> cases = {
        {0.0f, {10, 2, 2}}, {90.0f, {2, 2, 10}}, {180.0f, {10, 2, 18}}, {-90.0f, {18, 2, 10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        camera.SetFollowAngle(c.degrees);
        Frame(0.1);
        ExpectNear(PositionOf(camera), c.expected);
        ExpectNear(ViewPosition(), c.expected);
    }
}

TEST_F(VirtualCameraTest, EachAxisOfTheFollowFrameClosesItsGapWithItsOwnDampingWhateverTheFrames) {
    struct Case {
        const char* what;
        float followAngle;
        std::vector<double> frames; // adding up to one second
    };
    const std::vector<Case> cases = {
        {"one frame", 0.0f, {0.25, 0.25, 0.25, 0.25}},
        {"uneven frames", 0.0f, {0.05, 0.2, 0.125, 0.25, 0.125, 0.25}},
        {"turned a quarter", 90.0f, {0.25, 0.25, 0.25, 0.25}},
    };
    const glm::vec3 damping(1.0f, 0.5f, 2.0f); // sideways, up, along
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& target = Object("Car");
        VirtualCamera& camera = Follower(target, glm::vec3(0.0f), damping);
        camera.SetFollowAngle(c.followAngle);
        Frame(0.1); // enabled: straight to the target
        ExpectNear(PositionOf(camera), glm::vec3(0.0f));

        const glm::vec3 jump(6, 6, 6);
        target.SetPosition(jump);
        for (double frame : c.frames)
            Frame(frame);
        // The gap left on each axis of the frame, after one second: e^(-1 / damping).
        const glm::quat frame = glm::angleAxis(glm::radians(c.followAngle), kUp);
        const glm::vec3 gap = glm::inverse(frame) * (jump - PositionOf(camera));
        ExpectNear(gap, (glm::inverse(frame) * jump) * glm::exp(-1.0f / damping), 1e-3f);

        for (int i = 0; i < 120; ++i)
            Frame(0.25);
        ExpectNear(PositionOf(camera), jump, 1e-3f);
        camera.SetEnabled(false);
    }
}

TEST_F(VirtualCameraTest, ALookAtCameraFacesItsTargetUprightFromAnywhere) {
    GameObject& target = Object("Flag", glm::vec3(2, 1, 3));
    VirtualCamera& camera = Camera("Watcher", glm::vec3(0.0f), 10, [&](VirtualCamera& made) {
        made.SetLookAtTarget(&target);
        SetDesignerField(made, "_rotationDamping", 0.0f);
    });
    const std::vector<glm::vec3> places = {{2, 1, -7}, {12, 1, 3}, {-5, 9, 8}, {2, 30, 3.001f}, {2, -20, 3}};
    for (const glm::vec3& place : places) {
        SCOPED_TRACE(place.x * 1000 + place.y);
        camera.GetGameObject().SetPosition(place);
        Frame(0.1);
        const glm::quat rotation = ViewRotation();
        ExpectNear(rotation * kForward, glm::normalize(target.Position() - place));
        EXPECT_NEAR((rotation * kRight).y, 0.0f, 1e-4f) << "no roll";
        EXPECT_GE((rotation * kUp).y, -1e-5f) << "not upside down";
    }
}

TEST_F(VirtualCameraTest, TheRotationDampingLeavesOneOverEOfTheTurnAfterItsTime) {
    GameObject& target = Object("Flag", glm::vec3(0, 0, 10));
    VirtualCamera& camera = Camera("Watcher", glm::vec3(0.0f), 10, [&](VirtualCamera& made) {
        made.SetLookAtTarget(&target);
        SetDesignerField(made, "_rotationDamping", 0.5f);
    });
    Frame(0.1);
    target.SetPosition(glm::vec3(10, 0, 0)); // a quarter turn to the right
    Frame(0.25);
    Frame(0.25);
    const glm::vec3 forward = camera.GetGameObject().Forward();
    EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), 90.0f * (1.0f - std::exp(-1.0f)), 1e-2f);
}

TEST_F(VirtualCameraTest, TheFramingDistanceAndTrackedOffsetPlaceTheCameraBackFromAPointOfTheTarget) {
    // The target rolled a quarter turn about its forward: its own up is the world's left.
    GameObject& target = Object("Car", glm::vec3(0, 0, 20), glm::angleAxis(glm::radians(90.0f), kForward));
    VirtualCamera& camera = Camera("Framer", glm::vec3(0, 0, 0), 10, [&](VirtualCamera& made) {
        made.SetFollowTarget(&target);
        made.SetLookAtTarget(&target);
        SetDesignerField(made, "_followOffset", glm::vec3(0.0f));
        SetDesignerField(made, "_framingDistance", 5.0f);
        SetDesignerField(made, "_trackedObjectOffset", glm::vec3(0, 2, 0));
        SetDesignerField(made, "_positionDamping", glm::vec3(0.0f));
        SetDesignerField(made, "_rotationDamping", 0.0f);
    });
    const glm::vec3 tracked = target.Position() + target.Rotation() * glm::vec3(0, 2, 0);
    Frame(0.1);
    Frame(0.1);
    const glm::vec3 forward = camera.GetGameObject().Forward();
    ExpectNear(PositionOf(camera), tracked - forward * 5.0f);
    ExpectNear(forward, glm::normalize(tracked - PositionOf(camera)));
}

TEST_F(VirtualCameraTest, WithoutItsTargetACameraStaysWhereItWasAndADirectPoseIsShownAsPlaced) {
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "cleared");
        GameObject& target = Object("Car", glm::vec3(0, 0, 0));
        VirtualCamera& camera = Follower(target, glm::vec3(0, 3, -8), glm::vec3(0.0f));
        Frame(0.1);
        ExpectNear(PositionOf(camera), glm::vec3(0, 3, -8));
        if (destroyed)
            world.Destroy(target);
        else
            camera.SetFollowTarget(nullptr);
        Frame(0.1);
        EXPECT_EQ(camera.FollowTarget(), nullptr);
        if (!destroyed) target.SetPosition(glm::vec3(50, 0, 0));
        Frame(0.1);
        ExpectNear(PositionOf(camera), glm::vec3(0, 3, -8));

        // Code places a camera without targets; the view follows its object exactly.
        camera.GetGameObject().SetPosition(glm::vec3(1, 2, 3));
        camera.GetGameObject().SetRotation(glm::angleAxis(0.5f, kRight));
        camera.SetFieldOfView(35.0f);
        Frame(0.1);
        EXPECT_EQ(ViewPosition(), glm::vec3(1, 2, 3));
        EXPECT_NEAR(glm::dot(ViewRotation(), glm::angleAxis(0.5f, kRight)), 1.0f, 1e-6f);
        EXPECT_EQ(rig->LiveView().verticalFovDegrees, 35.0f);
        camera.SetEnabled(false);
    }
}

TEST_F(VirtualCameraTest, SnappingOrEnablingGoesStraightToTheTargetOnceAndThenDampsAgain) {
    GameObject& target = Object("Car");
    VirtualCamera& camera = Follower(target, glm::vec3(0.0f), glm::vec3(1.0f));
    Frame(0.1);
    target.SetPosition(glm::vec3(100, 0, 0));
    camera.SnapToTargets();
    Frame(0.1);
    ExpectNear(PositionOf(camera), glm::vec3(100, 0, 0));
    target.SetPosition(glm::vec3(110, 0, 0));
    Frame(0.25);
    EXPECT_NEAR(PositionOf(camera).x, 110.0f - 10.0f * std::exp(-0.25f), 1e-3f);

    // Enabled again after a while away, it is where it should be at once.
    camera.SetEnabled(false);
    target.SetPosition(glm::vec3(-40, 0, 0));
    Frame(0.25);
    camera.SetEnabled(true);
    Frame(0.25);
    ExpectNear(PositionOf(camera), glm::vec3(-40, 0, 0));
}

} // namespace
} // namespace rl::test
