// Screens as designers write them: a template with a screen, its animations' timing by name, and
// the load errors of screens' parts that are missing what they need.

#include "engine/assets/content.h"
#include "game/screens/game_screen.h"
#include "game/screens/open_screen_behaviour.h"
#include "game/screens/screen_animations.h"
#include "tests/game/screens/screen_fixture.h"
#include "tests/support/content_world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rl::test {
namespace {

// Builds a menu from JSON alone and follows its panel through one open and one close. The template
// gives no open state or open timing, so the panel opens to its authored scale of 2 with the
// default timing, while the close uses the delay, duration, ease and overshoot written by name.
TEST(ScreenContent, AScreenTemplateLoadsWithItsAnimationsTimingByName) {
    ContentWorld content;
    GameObject& menu = content.Instantiate("templates/menu.json", R"({"template": {"name": "Menu",
        "components": [{"type": "GameScreen", "fields": {"_blockRaycastsWhenClosed": false}}],
        "children": [{"name": "Panel", "scale": [2, 2, 2], "components": [{"type": "ScreenScaleAnimation",
            "fields": {"_closedState": [0, 0, 0],
                       "_closeData": {"Delay": 0.5, "Duration": 2, "Ease": "OutBack", "Overshoot": 3}}}]}]}})");
    auto* screen = menu.GetComponent<GameScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(menu.ActiveSelf()) << "closed as it was made";
    EXPECT_EQ(menu.Child(0).LocalScale(), glm::vec3(0.0f));
    screen->Open();
    content.world.Step(1.0);
    EXPECT_EQ(menu.Child(0).LocalScale(), glm::vec3(2.0f)) << "opens to the scale as authored in one second";
    screen->Close();
    // Stops exactly at the end of the 0.5 s delay, where the movement has made no progress yet.
    content.world.Step(0.5);
    EXPECT_EQ(menu.Child(0).LocalScale(), glm::vec3(2.0f)) << "within the delay";
    // Now 1.5 s after the close: less the delay, that is 1 s of the 2 s duration, so t = 0.5. The
    // scale reaches 2 - 2.5 = -0.5, since a scale is not held at its target when the ease
    // overshoots.
    content.world.Step(1.0);
    // OutBack with an overshoot of 3 at t = 0.5: 1 + 4 (-0.5)^3 + 3 (-0.5)^2 = 1.25 of the way.
    EXPECT_NEAR(menu.Child(0).LocalScale().x, 2.0f - 1.25f * 2.0f, 1e-4f);
}

// Each case is valid but for one missing thing, so exactly one error is expected. The pointer ends
// at a field when that field's reference is absent, and at the component's "fields" when a
// component it needs is absent.
TEST(ScreenContent, PartsOfScreensMissingWhatTheyNeedAreRefusedAtLoad) {
    struct Case {
        const char* name;
        const char* components;
        std::string pointer;
    };
    // The number in a pointer is the component's place in the list: the open button comes after
    // its image and button, so it is 2.
    const Case cases[] = {
        {"an open button without its screen",
         R"({"type": "UiImage"}, {"type": "Button"}, {"type": "OpenScreenButton"})",
         "/template/components/2/fields/_gameScreen"},
        {"a close button without a button", R"({"type": "CloseScreenButton"})",
         "/template/components/0/fields"},
        {"a fade without its canvas group", R"({"type": "ScreenCanvasGroupAlphaAnimation"})",
         "/template/components/0/fields"},
        {"a fade without its graphic", R"({"type": "ScreenGraphicAlphaAnimation"})",
         "/template/components/0/fields"},
        {"a slide without its element", R"({"type": "ScreenAnchoredPositionAnimation"})",
         "/template/components/0/fields"},
        {"a light animation without its light", R"({"type": "ScreenLightIntensityAnimation"})",
         "/template/components/0/fields/_light"},
        {"a state's transition without its trigger",
         R"({"type": "EasyState", "id": "state", "fields": {"_transitions": [{"State": {"ref": "state"}}]}})",
         "/template/components/0/fields/_transitions/0/Trigger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentWorld content;
        const std::vector<ContentError> errors = content.PartErrors(c.components);
        // Asserted, not expected, because the lines below read the first error.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, "templates/part.json");
        EXPECT_EQ(errors[0].jsonPath, c.pointer);
    }
}

// Counts the real time it ran for.
class Ticker final : public OpenScreenBehaviour {
public:
    float seconds = 0.0f;
    static void Reflect(TypeBuilder<Ticker>& t) { t.Base<OpenScreenBehaviour>(); }

protected:
    void OnUpdate(float deltaTime) override { seconds += deltaTime; }
};

// Drives a listener that only counts its frames, to show when the base class passes them on and
// that it does not hold up hiding.
TEST_F(ScreenTest, AnOpenScreenBehaviourRunsOnlyWhileItsScreenIsOpenAndKeepsNothingVisible) {
    // A static local registers the type once per process, even when the test is repeated.
    static const bool defined = (DefineType<Ticker>("ScreenTicker"), true);
    (void)defined;
    Ticker* ticker = nullptr;
    GameScreen& screen = MakeScreen("menu", nullptr, {.probe = false},
                                    [&](GameObject& menu) { ticker = &menu.AddComponent<Ticker>(); });
    screen.Open();
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(ticker->seconds, 0.5f);
    EXPECT_FALSE(ticker->ShouldBeAwaited());
    screen.Close();
    // Closing does not hide the object by itself; that happens in the next frame, when nothing is
    // awaited.
    EXPECT_TRUE(screen.GetGameObject().ActiveSelf());
    Frames(1, 0.25);
    EXPECT_FALSE(screen.GetGameObject().ActiveSelf()) << "not awaited";
    EXPECT_FLOAT_EQ(ticker->seconds, 0.5f) << "no frame while closing";
}

} // namespace
} // namespace rl::test
