// Flips counted on a scripted body rotation over ground far below, and the series they are paid by.

#include "engine/physics/collider.h"
#include "engine/ui/text.h"
#include "game/economy/prefs_currency_storage.h"
#include "game/economy/session_currency_storage.h"
#include "game/frame/game_events.h"
#include "game/frame/global_event.h"
#include "game/ui/flip_indicator.h"
#include "game/vehicles/flip_bonus.h"
#include "game/vehicles/flip_detector.h"
#include "tests/game/vehicles/car_switch_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;

constexpr float kGroundTop = -10.0f;

glm::quat Roll(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
}

class FlipTest : public CarSwitchTest {
protected:
    FlipTest() {
        world.CreateHierarchy(*world.ActiveScene(), "Ground", [&](GameObject& ground) {
            ground.SetPosition({0, kGroundTop - 0.5f, 0});
            ground.AddComponent<BoxCollider>().SetSize({1000, 1, 1000});
        });
        world.CreateHierarchy(*world.ActiveScene(), "Flips", [&](GameObject& o) {
            detector = &o.AddComponent<FlipDetector>([&](FlipDetector& d) {
                d.Construct(RefTo(*carSwitch));
                SetDesignerField(d, "_groundLayers", std::vector<std::string>{"Default"});
            });
            session = &o.AddComponent<SessionCurrencyStorage>(
                [&](SessionCurrencyStorage& s) { s.Construct(RefTo<ICurrencyStorage>(balance)); });
            bonus = &o.AddComponent<FlipBonus>([&](FlipBonus& b) {
                b.Construct(RefTo(*detector), RefTo<ISessionCurrencyStorage>(*session));
            });
        });
        carSwitch->Car(); // the first body, at the spawn position: 10 m above the ground
        detector->Flipped().Add({this, &log, [this] { log.push_back("flip"); }});
        bonus->FlipSeriesDone().Add(
            {this, &log, [this](int count) { log.push_back("x" + std::to_string(count)); }});
        session->ValueChanged().Add(
            {this, &log, [this] { log.push_back("paid " + std::to_string(session->Value())); }});
    }

    // Steps with the body at `altitude` above the ground, turned on by `degreesPerStep` each step
    // from where the script left it.
    void Fly(int steps, float degreesPerStep, float altitude = 10.0f) {
        for (int i = 0; i < steps; ++i) {
            angle += degreesPerStep;
            BodyPart().SetPrimaryPosition({0, kGroundTop + altitude, 0});
            BodyPart().SetPrimaryRotation(Roll(angle));
            Frame();
        }
    }
    void Land(int steps) { Fly(steps, 0.0f, 0.3f); }

    PrefsCurrencyStorage balance{store};
    FlipDetector* detector = nullptr;
    SessionCurrencyStorage* session = nullptr;
    FlipBonus* bonus = nullptr;
    std::vector<std::string> log;
    float angle = 0.0f;
};

TEST(FlipMath, TheTurnAboutTheSideAxisIsSignedAndZeroWithoutADirectionInThePlane) {
    struct Case {
        const char* name;
        glm::quat from;
        glm::quat to;
        float degrees;
    };
    const glm::quat sideways = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    const Case cases[] = {
        {"nose down", Roll(0), Roll(30), 30.0f},
        {"nose up", Roll(30), Roll(0), -30.0f},
        {"across the upside-down point", Roll(170), Roll(190), 20.0f},
        {"a yaw does not roll", Roll(0), glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 1, 0)), 0.0f},
        {"pointing along the side axis", sideways, Roll(45) * sideways, 0.0f},
        {"from the side axis", sideways, Roll(45), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float turn = FlipDetector::SideAxisTurn(c.from, c.to);
        EXPECT_TRUE(std::isfinite(turn));
        EXPECT_NEAR(turn, c.degrees, 1e-3f);
    }
}

TEST_F(FlipTest, FlipsCountOnlyTheTurnAfterTheFirstPartOfAFlight) {
    struct Case {
        const char* name;
        int stillSteps;
        int turningSteps;
        float degreesPerStep;
        int returnSteps;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a roll from take-off loses its first 0.15 s", 0, 36, 10.0f, 0, {}},
        {"a roll after 0.2 s of flight", 12, 36, 10.0f, 0, {"x1", "flip"}},
        {"backwards counts too", 12, 36, -10.0f, 0, {"x1", "flip"}},
        {"two turns in one long jump", 12, 72, 10.0f, 0, {"x1", "flip", "x2", "flip"}},
        {"290 degrees and back", 12, 29, 10.0f, 29, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Land(2);
        log.clear();
        Fly(c.stillSteps, 0.0f);
        Fly(c.turningSteps, c.degreesPerStep);
        Fly(c.returnSteps, -c.degreesPerStep);
        EXPECT_EQ(log, c.expected);
        Land(90); // the series, if any, is paid and over
    }
}

TEST_F(FlipTest, ASeriesPaysItsCountTimesTenASecondAfterItsLastFlip) {
    Land(2);
    Fly(12, 0.0f);
    Fly(72, 10.0f); // two flips, the second 0.2 s before landing
    Land(42);       // 0.9 s after the second flip
    EXPECT_EQ(session->Value(), 0);
    Land(12);
    EXPECT_THAT(log, ElementsAre("x1", "flip", "x2", "flip", "paid 20"));
    EXPECT_EQ(balance.Value(), 20);

    log.clear();
    for (int jump = 0; jump < 2; ++jump) { // landings more than a second apart: two series
        Fly(12, 0.0f);
        Fly(36, 10.0f);
        Land(70);
    }
    EXPECT_THAT(log, ElementsAre("x1", "flip", "paid 30", "x1", "flip", "paid 40"));
}

TEST_F(FlipTest, AVehicleSwitchInTheAirIsNoTurn) {
    SetDesignerField(*carSwitch, "_rotation", Roll(100));
    Land(2);
    Fly(12, 0.0f);
    Fly(29, 10.0f); // 290 degrees, 200 of them counted
    carSwitch->ActivateCar(1);
    angle = 100.0f; // the new body spawned at the switch's rotation
    Fly(5, 10.0f);
    EXPECT_THAT(log, ::testing::IsEmpty()) << "the jump to the new body's rotation was counted";
}

TEST_F(FlipTest, ALossStopsCountingAndPaysTheRunningSeriesAtOnce) {
    Land(2);
    Fly(12, 0.0f);
    Fly(36, 10.0f);
    GameEvents::OnLost();
    EXPECT_THAT(log, ElementsAre("x1", "flip", "paid 10"));
    Fly(108, 10.0f); // the wreck spins on
    Land(90);
    EXPECT_THAT(log, ElementsAre("x1", "flip", "paid 10"));
    EXPECT_TRUE(detector->IsStopped());
}

TEST_F(FlipTest, TheFinishPaysTheRunningSeriesBeforeTheReload) {
    auto& passed = world.CreateAsset<GlobalEvent>("level passed");
    world.CreateHierarchy(*world.ActiveScene(), "Pay", [&](GameObject& o) {
        o.AddComponent<OnGlobalEvent_PayFlipSeries>([&](OnGlobalEvent_PayFlipSeries& pay) {
            pay.Construct(RefTo(*bonus));
            pay.SetGlobalEvent(RefTo(passed));
        });
    });
    Land(2);
    Fly(12, 0.0f);
    Fly(36, 10.0f);
    passed.Raise();
    EXPECT_THAT(log, ElementsAre("x1", "flip", "paid 10"));
    Land(90);
    EXPECT_EQ(session->Value(), 10) << "paid once";
}

TEST_F(FlipTest, TheIndicatorShowsEachFlipsCountAndEachFlipHidesItASecondAfterItself) {
    ui::Text* text = nullptr;
    world.CreateHierarchy(*world.ActiveScene(), "Flip Text",
                          [&](GameObject& o) { text = &o.AddComponent<ui::Text>(); });
    world.CreateHierarchy(*world.ActiveScene(), "Indicator", [&](GameObject& o) {
        o.AddComponent<FlipIndicator>([&](FlipIndicator& indicator) {
            indicator.Construct(RefTo(*bonus));
            SetDesignerField(indicator, "_tmpText", RefTo(*text));
        });
    });
    GameObject& shown = text->GetGameObject();
    EXPECT_FALSE(shown.ActiveSelf()) << "hidden until a flip";

    // Four flips 26 steps (0.43 s) apart, so one series: each is shown as it comes, the first's
    // hide (a second after it) hides the third's count, and the fourth, shown after that, is
    // hidden by the second's hide, not a second after itself.
    std::vector<std::string> seen;
    std::vector<int64_t> flipFrames, hideFrames;
    bonus->FlipSeriesDone().Add({this, &seen, [&](int) {
                                     seen.push_back(text->GetText());
                                     flipFrames.push_back(world.Time().frameCount);
                                 }});
    Land(2);
    Fly(12, 0.0f);
    for (int step = 0; step < 110 + 90; ++step) {
        const bool was = shown.ActiveSelf();
        Fly(1, step < 110 ? 12.0f : 0.0f);
        if (was && !shown.ActiveSelf()) {
            seen.push_back("hidden");
            hideFrames.push_back(world.Time().frameCount);
        }
    }
    EXPECT_THAT(seen, ElementsAre("Flip x1", "Flip x2", "Flip x3", "hidden", "Flip x4", "hidden"));
    ASSERT_EQ(flipFrames.size(), 4u);
    ASSERT_EQ(hideFrames.size(), 2u);
    // A second is 60 frames; the flip comes in a frame's physics step and the hide in a later
    // frame's update, which may take one frame more.
    for (std::size_t i = 0; i < hideFrames.size(); ++i)
        EXPECT_NEAR(static_cast<double>(hideFrames[i] - flipFrames[i]), 61.0, 1.0) << "hide " << i;
}

} // namespace
} // namespace rl::test
