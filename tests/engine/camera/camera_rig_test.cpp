// The camera rig: which virtual camera it shows, how it blends from one to the next (curves, lens,
// time scale, a switch in the middle of a blend), the plain view while it is switched off, and the
// designer's default blend.

#include "engine/camera/camera_rig_settings.h"
#include "tests/engine/camera/camera_world.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace rl::test {
namespace {

// Places virtual cameras in a world, changes them, runs a Frame and compares the view shown with
// the one that priorities and enabled states call for. A Frame picks the live camera and moves a
// running blend on by its time. A blend starts from the view shown at that moment, not from a
// camera, so a switch in the middle of a blend or a rig switched back on goes on without a jump.
// Camera positions are chosen so that the share of a blend can be read straight from the
// coordinates.
class CameraRigTest : public ::testing::Test, public CameraWorld {};

TEST_F(CameraRigTest, TheHighestPriorityEnabledCameraIsShownAndTheLatestEnabledWinsATie) {
    // With a cut, one frame is enough for the view to be that of the live camera.
    rig->SetDefaultBlend({CameraBlendCurve::Cut, 0.0f});
    VirtualCamera& low = Camera("Low", glm::vec3(1, 0, 0), 10);
    VirtualCamera& high = Camera("High", glm::vec3(2, 0, 0), 20);
    VirtualCamera& rival = Camera("Rival", glm::vec3(3, 0, 0), 20);
    struct Step {
        const char* what;
        std::function<void()> change;
        VirtualCamera* live;
    };
    // The steps build on one another. When Rival drops to -5 it stays live, because High is still
    // disabled and Low's object inactive; Low then comes back with the 30 it was given earlier.
    const std::vector<Step> steps = {
        {"of two at 20, the one enabled last", [] {}, &rival},
        {"the other 20 enabled again is the latest", [&] { high.SetEnabled(false), high.SetEnabled(true); },
         &high},
        {"the live one disabled: the next in line", [&] { high.SetEnabled(false); }, &rival},
        {"a raised priority", [&] { low.SetPriority(30); }, &low},
        {"an inactive object does not count", [&] { low.GetGameObject().SetActive(false); }, &rival},
        {"a priority below the rest", [&] { rival.SetPriority(-5); }, &rival},
        {"a camera back on its active object", [&] { low.GetGameObject().SetActive(true); }, &low},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        Frame(0.1);
        EXPECT_EQ(rig->LiveCamera(), step.live);
        for (VirtualCamera* camera : {&low, &high, &rival})
            EXPECT_EQ(camera->IsLive(), camera == step.live) << camera->GetGameObject().Name();
        EXPECT_EQ(ViewPosition(), step.live->GetGameObject().Position());
    }
}

struct CurveCase {
    const char* name;
    CameraBlendCurve curve;
    float atQuarter; // the new view's share a quarter, half and three quarters of the way through
    float atHalf;
    float atThreeQuarters;

    // GoogleTest finds this function by the argument's type and prints the name in its messages
    // instead of the bytes of the struct.
    friend void PrintTo(const CurveCase& c, std::ostream* out) { *out << c.name; }
};

class CameraBlendTest : public ::testing::TestWithParam<CurveCase>, public CameraWorld {};

TEST_P(CameraBlendTest, ABlendMovesPoseAndLensAlongItsCurveOverItsTime) {
    const CurveCase& blend = GetParam();
    rig->SetDefaultBlend({blend.curve, 1.0f});
    Camera("From", glm::vec3(0, 0, 0), 10, [](VirtualCamera& camera) { camera.SetFieldOfView(40.0f); });
    // From must be shown for a frame before To exists, so that there is a view to blend from.
    Frame(0.25);
    EXPECT_EQ(ViewPosition(), glm::vec3(0, 0, 0)) << "the first camera is cut to";
    EXPECT_FALSE(rig->IsBlending());

    VirtualCamera& to = Camera("To", glm::vec3(8, 0, 0), 20, [](VirtualCamera& camera) {
        camera.SetFieldOfView(80.0f);
        camera.GetGameObject().SetRotation(glm::angleAxis(glm::radians(90.0f), kUp));
    });
    // Position, field of view and rotation share one curve value. For EaseIn a quarter of the way
    // it is 0.0625: x is 0.5, the field of view 42.5 degrees and the turn 5.625 degrees.
    for (const float share : {blend.atQuarter, blend.atHalf, blend.atThreeQuarters}) {
        Frame(0.25); // the frame in which the camera came counts
        EXPECT_EQ(rig->IsBlending(), blend.curve != CameraBlendCurve::Cut);
        ExpectNear(ViewPosition(), glm::vec3(8.0f * share, 0, 0));
        EXPECT_NEAR(rig->LiveView().verticalFovDegrees, 40.0f + 40.0f * share, 1e-3f);
        EXPECT_NEAR(glm::degrees(glm::angle(ViewRotation())), 90.0f * share, 1e-2f);
        EXPECT_EQ(rig->LiveCamera(), &to) << "live while blended to";
    }
    // This frame completes the second. The view must then equal the camera's own exactly, with no
    // rest of the blend left in it.
    Frame(0.25);
    EXPECT_FALSE(rig->IsBlending());
    EXPECT_EQ(rig->LiveView(), to.View());
}

// With t as the part of the time gone, EaseInOut is 3t² - 2t³, EaseIn is t² and EaseOut is 1 - (1
// - t)²: at 0.25 they give 0.15625, 0.0625 and 0.4375. Cut has its whole share from the first
// frame. The function at the end puts the curve's name in the test's name.
INSTANTIATE_TEST_SUITE_P(
    Curves, CameraBlendTest,
    ::testing::Values(CurveCase{"Linear", CameraBlendCurve::Linear, 0.25f, 0.5f, 0.75f},
                      CurveCase{"EaseInOut", CameraBlendCurve::EaseInOut, 0.15625f, 0.5f, 0.84375f},
                      CurveCase{"EaseIn", CameraBlendCurve::EaseIn, 0.0625f, 0.25f, 0.5625f},
                      CurveCase{"EaseOut", CameraBlendCurve::EaseOut, 0.4375f, 0.75f, 0.9375f},
                      CurveCase{"Cut", CameraBlendCurve::Cut, 1.0f, 1.0f, 1.0f}),
    [](const ::testing::TestParamInfo<CurveCase>& param) { return param.param.name; });

TEST(CameraRigTimeTest, AtTimeScaleZeroABlendInGameTimeHoldsAndOneInUnscaledTimeGoesOn) {
    for (const bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled ? "unscaled time" : "game time");
        // Each pass has a world of its own, so neither the time scale nor the cameras of the first
        // reach the second.
        CameraWorld fresh;
        fresh.rig->SetDefaultBlend({CameraBlendCurve::Linear, 1.0f, unscaled});
        fresh.Camera("From", glm::vec3(0, 0, 0));
        fresh.Frame(0.1);
        fresh.Camera("To", glm::vec3(10, 0, 0), 20);
        fresh.Frame(0.25);
        EXPECT_NEAR(fresh.ViewPosition().x, 2.5f, 1e-4f);
        // The blend stands at a quarter here. Two frozen frames take the unscaled one to three
        // quarters, x 7.5, while the one in game time stays at 2.5. The frame after time runs
        // again brings them to 10 and 5.
        fresh.world.TimeScales().Request("test", 0.0);
        fresh.Frame(0.25);
        fresh.Frame(0.25);
        EXPECT_NEAR(fresh.ViewPosition().x, unscaled ? 7.5f : 2.5f, 1e-4f);
        EXPECT_TRUE(fresh.rig->IsBlending());
        fresh.world.TimeScales().Request("test", 1.0);
        fresh.Frame(0.25);
        EXPECT_NEAR(fresh.ViewPosition().x, unscaled ? 10.0f : 5.0f, 1e-4f) << "time runs again";
    }
}

TEST_F(CameraRigTest, ASwitchInTheMiddleOfABlendBlendsOnFromTheViewShownThen) {
    rig->SetDefaultBlend({CameraBlendCurve::Linear, 1.0f});
    Camera("A", glm::vec3(0, 0, 0), 10);
    Frame(0.1);
    VirtualCamera& b = Camera("B", glm::vec3(10, 0, 0), 20);
    Frame(0.25);
    Frame(0.25);
    EXPECT_NEAR(ViewPosition().x, 5.0f, 1e-4f);
    // The view shown is (5, 0, 0), half way to B. Blending from there to C keeps x at 5; a blend
    // that started from B's own place would be at 7.5 half way.
    Camera("C", glm::vec3(5, 0, 20), 30);
    Frame(0.25);
    Frame(0.25);
    ExpectNear(ViewPosition(), glm::vec3(5, 0, 10)); // halfway from where B's blend had got to
    b.SetEnabled(false);
    Frame(0.25);
    Frame(0.25);
    ExpectNear(ViewPosition(), glm::vec3(5, 0, 20)); // C still live: B's going changes nothing
}

TEST_F(CameraRigTest, WithNoCameraTheViewStaysWhereItWas) {
    rig->SetDefaultBlend({CameraBlendCurve::Linear, 1.0f});
    // Before the first camera is shown the rig gives a default view.
    EXPECT_EQ(rig->LiveView(), CameraView{});
    VirtualCamera& only = Camera("Only", glm::vec3(3, 4, 5));
    Frame(0.1);
    only.SetEnabled(false);
    Frame(0.1);
    // LiveCamera is null while no camera is enabled, so callers must check it, though LiveView
    // still holds the last view.
    EXPECT_EQ(rig->LiveCamera(), nullptr);
    EXPECT_FALSE(only.IsLive());
    EXPECT_EQ(ViewPosition(), glm::vec3(3, 4, 5));
    only.SetEnabled(true);
    Frame(0.25);
    EXPECT_EQ(ViewPosition(), glm::vec3(3, 4, 5)) << "blended from where it stayed to itself";
}

TEST_F(CameraRigTest, SwitchedOffItShowsThePlainViewAndSwitchedOnItBlendsBackFromIt) {
    rig->SetDefaultBlend({CameraBlendCurve::Linear, 1.0f});
    VirtualCamera& level = Camera("Level", glm::vec3(0, 5, 0));
    Frame(0.1);
    rig->SetEnabled(false);
    Frame(0.1);
    EXPECT_EQ(ViewPosition(), glm::vec3(0, 5, 0)) << "the plain view starts where the rig was";
    EXPECT_EQ(rig->LiveCamera(), nullptr);
    EXPECT_FALSE(level.IsLive());

    CameraView plain;
    plain.verticalFovDegrees = 30.0f;
    // The plain view is shown as given in the same frame, without a blend, even though the default
    // blend takes a second.
    for (float x : {1.0f, 2.0f, 4.0f}) {
        plain.pose.position = {x, 0, 0};
        rig->SetPlainView(plain);
        Frame(0.1);
        EXPECT_EQ(rig->LiveView(), plain);
    }
    rig->SetEnabled(true);
    Frame(0.25);
    EXPECT_EQ(rig->LiveCamera(), &level);
    // A quarter of the way from the last plain view at (4, 0, 0) to the camera at (0, 5, 0): x is
    // 4 - 1 = 3 and y is 1.25.
    ExpectNear(ViewPosition(), glm::vec3(3, 1.25f, 0));
}

TEST_F(CameraRigTest, TheDesignersSettingsSetTheDefaultBlendAndANegativeTimeCuts) {
    Object("Settings").AddComponent<CameraRigSettings>([](CameraRigSettings& settings) {
        SetDesignerField(settings, "_defaultBlendCurve", CameraBlendCurve::Linear);
        SetDesignerField(settings, "_defaultBlendSeconds", 4.0f);
        SetDesignerField(settings, "_blendInUnscaledTime", true);
    });
    // No frame has run since the component was added: the settings reach the rig as it wakes.
    EXPECT_EQ(rig->DefaultBlend(), (CameraBlend{CameraBlendCurve::Linear, 4.0f, true}));

    LogCapture logs;
    // The second component replaces the blend of the first. Its time of -1 is stored as 0, so the
    // 4 seconds set before do not stay in force.
    Object("Broken").AddComponent<CameraRigSettings>(
        [](CameraRigSettings& settings) { SetDesignerField(settings, "_defaultBlendSeconds", -1.0f); });
    EXPECT_TRUE(logs.Contains("[Broken (CameraRigSettings)] _defaultBlendSeconds: expected 0 or more "
                              "seconds, found -1; blends cut instead"));
    EXPECT_EQ(rig->DefaultBlend().seconds, 0.0f);
}

} // namespace
} // namespace rl::test
