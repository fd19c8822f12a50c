// Screen animations as their screen's listeners: timing in real time (the game may be paused), a
// movement turned back half-way, the first call before the components below a screen woke, a
// screen that starts open, and designer timing checked at load.

#include "engine/assets/content.h"
#include "engine/scene/world.h"
#include "game/screens/screen_animations.h"
#include "tests/game/screens/screen_fixture.h"
#include "tests/support/content_world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rl::test {
namespace {

using ::testing::Contains;

struct Timing {
    float delay = 0.0f;
    float duration = 1.0f;
};

class ScreenAnimationTest : public ScreenTest {
protected:
    // Frames of a quarter second here; one fixed step each keeps the catch-up limit out of it.
    ScreenAnimationTest() { world.Time().fixedDeltaTime = 0.25; }

    // A screen whose child "panel" (authored at scale 1) shrinks to 0 as the screen closes.
    GameScreen& ScalingScreen(Timing open, Timing close, ScreenOptions options = {}) {
        return MakeScreen("menu", nullptr, options, [&](GameObject& menu) {
            panel = &TestScene().CreateGameObject("panel", &menu);
            animation = &panel->AddComponent<ScreenScaleAnimation>([&](ScreenScaleAnimation& a) {
                SetDesignerField(a, "_openData", TweenData{open.delay, open.duration, Ease::Linear, 1.7f});
                SetDesignerField(a, "_closeData", TweenData{close.delay, close.duration, Ease::Linear, 1.7f});
                SetDesignerField(a, "_closedState", glm::vec3(0.0f));
            });
        });
    }

    float Scale() const { return panel->LocalScale().x; }

    GameObject* panel = nullptr;
    ScreenScaleAnimation* animation = nullptr;
};

TEST_F(ScreenAnimationTest, AClosingMovementKeepsItsScreenVisibleForItsDelayAndDurationInRealTime) {
    for (double timeScale : {1.0, 0.0}) {
        SCOPED_TRACE("time scale " + std::to_string(timeScale));
        world.TimeScales().Request("test", timeScale);
        GameScreen& screen = ScalingScreen({0.0f, 0.5f}, {0.5f, 1.0f});
        GameObject& object = screen.GetGameObject();
        const double gameTime = world.Time().time;
        screen.Open();
        Frames(2, 0.25);
        ASSERT_EQ(Scale(), 1.0f);
        screen.Close();
        // 1.5 s of real time: delay 0.5, then the movement.
        const float expected[] = {1.0f, 1.0f, 0.75f, 0.5f, 0.25f};
        for (float scale : expected) {
            Frames(1, 0.25);
            EXPECT_FLOAT_EQ(Scale(), scale);
            EXPECT_TRUE(object.ActiveSelf());
        }
        Frames(1, 0.25);
        EXPECT_EQ(Scale(), 0.0f);
        EXPECT_FALSE(object.ActiveSelf()) << "hidden in the frame the movement ends";
        EXPECT_EQ(world.Time().time - gameTime, 2.0 * timeScale) << "8 frames of a quarter second";
    }
}

TEST_F(ScreenAnimationTest, OpeningHalfWayThroughClosingMovesBackOverTheFullOpenDuration) {
    GameScreen& screen = ScalingScreen({0.0f, 1.0f}, {0.0f, 1.0f});
    screen.Open();
    Frames(4, 0.25);
    screen.Close();
    Frames(2, 0.25);
    ASSERT_FLOAT_EQ(Scale(), 0.5f);
    screen.Open();
    const float expected[] = {0.625f, 0.75f, 0.875f, 1.0f};
    for (float scale : expected) {
        Frames(1, 0.25);
        EXPECT_FLOAT_EQ(Scale(), scale);
        EXPECT_TRUE(screen.GetGameObject().ActiveSelf());
    }
}

TEST_F(ScreenAnimationTest, TheCreationStepSetsTheClosedValuesBeforeTheAnimationsWake) {
    GameScreen& screen = ScalingScreen({0.0f, 1.0f}, {0.0f, 1.0f}, {.active = false});
    screen.Open();
    // The creation step ran inside Open: the panel was closed before anything below the screen
    // woke, and opens from there to its authored scale.
    EXPECT_EQ(Scale(), 0.0f);
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(Scale(), 0.5f);
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(ScreenAnimationTest, AScreenThatStartsOpenHasNoMovementUntilItsFirstOpenOrClose) {
    GameScreen& screen = ScalingScreen({0.0f, 1.0f}, {0.0f, 1.0f}, {.closeOnStart = false});
    Frames(2, 0.25);
    EXPECT_FALSE(animation->ShouldBeAwaited());
    // Set after the first frames: the open state is taken at the first close, not before.
    panel->SetLocalScale(glm::vec3(0.6f));
    Frames(1, 0.25);
    EXPECT_EQ(Scale(), 0.6f) << "no tweener: frames move nothing";
    screen.Close();
    EXPECT_TRUE(animation->ShouldBeAwaited());
    Frames(4, 0.25);
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_FALSE(screen.GetGameObject().ActiveSelf());
    screen.Open();
    Frames(4, 0.25);
    EXPECT_FLOAT_EQ(Scale(), 0.6f) << "open: the value when the tweener was made";
}

TEST_F(ScreenAnimationTest, AGivenOpenStateReplacesTheInitialOne) {
    GameScreen& screen = MakeScreen("menu", nullptr, {}, [&](GameObject& menu) {
        panel = &TestScene().CreateGameObject("panel", &menu);
        panel->AddComponent<ScreenScaleAnimation>([&](ScreenScaleAnimation& a) {
            SetDesignerField(a, "_openToInitialState", false);
            SetDesignerField(a, "_openState", glm::vec3(2.0f));
            SetDesignerField(a, "_closedState", glm::vec3(0.5f));
        });
    });
    EXPECT_EQ(Scale(), 0.5f);
    screen.Open();
    Frames(4, 0.25);
    EXPECT_EQ(Scale(), 2.0f);
}

TEST_F(ScreenAnimationTest, ADestroyedListenerIsSkipped) {
    GameScreen& screen = ScalingScreen({0.0f, 1.0f}, {0.0f, 1.0f});
    world.Destroy(*panel);
    Frames(1);
    Take();
    screen.Open();
    screen.Close();
    EXPECT_THAT(Take(), ::testing::ElementsAre("menu opened", "menu: Opened", "menu closed", "menu: Closed"));
    Frames(1);
    EXPECT_FALSE(screen.GetGameObject().ActiveSelf()) << "nothing left to await";
}

TEST(ScreenAnimationContent, TimingThatCannotPlayIsRefusedAtLoadNamingTheFileAndField) {
    struct Case {
        const char* name;
        const char* fields;
        std::string pointer;
    };
    const std::string at = "/template/components/0/fields";
    const Case cases[] = {
        {"negative duration", R"("_closeData": {"Duration": -1})", at + "/_closeData/Duration"},
        {"negative delay", R"("_openData": {"Delay": -0.5})", at + "/_openData/Delay"},
        {"ease out of the set", R"("_openData": {"Ease": 31})", at + "/_openData/Ease"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentWorld content;
        content.content.Write("templates/panel.json",
                              std::string(R"({"template": {"name": "Panel", "components": [)"
                                          R"({"type": "ScreenScaleAnimation", "fields": {)") +
                                  c.fields + "}}]}}");
        std::vector<ContentError> errors;
        EXPECT_EQ(content.world.GetContent().LoadTemplate("templates/panel.json", errors), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, "templates/panel.json");
        EXPECT_EQ(errors[0].jsonPath, c.pointer);
    }
}

} // namespace
} // namespace rl::test
