// Screens on the interface: input blocked while closing, the open and close buttons, and the
// animations of interface elements (alpha, and positions relative to the element's size).

#include "engine/ui/button.h"
#include "game/screens/game_screen.h"
#include "game/screens/screen_buttons.h"
#include "game/screens/ui_screen_animations.h"
#include "tests/engine/ui/ui_world.h"
#include "tests/game/frame/entities/designer_field.h"
#include "tests/game/screens/screen_probe.h"

#include <gtest/gtest.h>

namespace rl::test {
namespace {

// Puts screens on a 1280 by 720 canvas, drives them with simulated taps and world frames, and
// checks input blocking, the open and close buttons and the element animations. Screen() builds a
// GameScreen with its probe and contents, CentreButton() adds a button that counts clicks, and
// TapCentre() hits whatever lies in front at the middle. SlidingPanelTest reuses this setup with
// quarter-second steps to read positions in mid-movement. The fixture's constructor must run
// Define() and make the canvas before a screen can be built on it.
const Placement kStretched{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
// Covers x 540 to 740 and y 310 to 410 on a 1280 by 720 screen, so TapCentre() at (640, 360) lands
// on it whichever parent of full size it is under.
const Placement kCentreButton{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 100.0f}};

class UiScreenTest : public UiWorldTest {
protected:
    UiScreenTest() {
        ScreenProbe::Define();
        SetScreen(1280.0f, 720.0f);
        // With the scale taken from the height alone, a 720 high window keeps one canvas unit to
        // one pixel, so the widths expected below can be read as pixels.
        canvas = &MakeCanvas("canvas", {1280.0f, 720.0f}, 0, 1.0f); // matches the height
    }

    // A screen over the whole canvas with whatever `contents` adds, in one creation batch.
    GameScreen& Screen(const std::string& name, const std::function<void(GameObject&)>& contents = {}) {
        // Filled by the callback, which has to run before Element() returns, because the pointer
        // is dereferenced right after. The fixture's `probe` is overwritten on the way, so after
        // several screens it belongs to the last one made.
        GameScreen* screen = nullptr;
        Element(*canvas, name, kStretched, {1, 1, 1, 1}, false, [&](GameObject& object) {
            screen = &object.AddComponent<GameScreen>();
            probe = &object.AddComponent<ScreenProbe>();
            if (contents) contents(object);
        });
        return *screen;
    }

    // A button in the middle of `parent`, counting its clicks.
    ui::Button& CentreButton(GameObject& parent, const std::string& name,
                             const std::function<void(GameObject&)>& more = {}) {
        ui::Button* button = nullptr;
        Element(parent, name, kCentreButton, {1, 1, 1, 1}, true, [&](GameObject& object) {
            button = &object.AddComponent<ui::Button>();
            // One counter is shared by the buttons of a test, so with two buttons `clicks` is
            // their sum.
            button->Clicked().Subscribe([this] { ++clicks; });
            // Runs after the Button is added, so a component added here finds it on the same
            // object.
            if (more) more(object);
        });
        return *button;
    }

    void TapCentre() { Tap(640.0f, 360.0f); }

    ui::Canvas* canvas = nullptr;
    ScreenProbe* probe = nullptr;
    int clicks = 0;
};

TEST_F(UiScreenTest, AClosingScreenTakesNoInputUntilItOpensAgain) {
    GameScreen& screen = Screen("menu", [&](GameObject& menu) { CentreButton(menu, "play"); });
    screen.Open();
    TapCentre();
    EXPECT_EQ(clicks, 1) << "an open screen takes input";

    // Keeps the screen in its closing state. The ASSERT on ActiveSelf() below depends on it: a
    // screen already hidden would miss the tap too, and the unchanged count would say nothing
    // about the blocker.
    probe->awaited = true; // a closing animation still playing
    screen.Close();
    TapCentre();
    EXPECT_EQ(clicks, 1) << "the closing screen's blocker took the tap";
    ASSERT_TRUE(screen.GetGameObject().ActiveSelf());

    // `awaited` is still true here, so the blocker has to go when Open() is called and not when
    // the animations end.
    screen.Open();
    TapCentre();
    EXPECT_EQ(clicks, 2) << "opening takes input at once, while its animations play";
}

TEST_F(UiScreenTest, TheBlockerIsAnInvisibleImageOverTheWholeScreenInFrontOfItsContent) {
    GameScreen& screen = Screen("menu", [&](GameObject& menu) { CentreButton(menu, "play"); });
    GameObject& object = screen.GetGameObject();
    // Later siblings lie in front of earlier ones, so the blocker has to be the last child to
    // cover the "play" button.
    GameObject& blocker = object.Child(object.ChildCount() - 1);
    EXPECT_EQ(blocker.Name(), "Raycast Blocker");
    ASSERT_NE(blocker.GetComponent<RaycastBlocker>(), nullptr);
    const ui::RectTransform& rect = RectOf(blocker);
    // Anchors from 0 to 1 with no extra size and no offset make the rectangle equal to its
    // parent's at whatever size the screen has.
    EXPECT_EQ(rect.AnchorMin(), glm::vec2(0.0f));
    EXPECT_EQ(rect.AnchorMax(), glm::vec2(1.0f));
    EXPECT_EQ(rect.SizeDelta(), glm::vec2(0.0f));
    EXPECT_EQ(rect.AnchoredPosition(), glm::vec2(0.0f));
    EXPECT_EQ(blocker.GetComponent<ui::Image>()->GetColor().a, 0.0f);
    EXPECT_TRUE(screen.RaycastBlocker().Active()) << "closed by its creation step";
    screen.Open();
    EXPECT_FALSE(screen.RaycastBlocker().Active());
}

TEST_F(UiScreenTest, ButtonsOpenTheirScreenAndCloseTheScreenTheyAreOn) {
    GameScreen& shop = Screen("shop", [&](GameObject& object) {
        CentreButton(object, "close", [](GameObject& button) { button.AddComponent<CloseScreenButton>(); });
    });
    // Made after the shop, so it is the later sibling on the canvas. Both buttons sit at the same
    // point, and the second tap reaches the close button only because the opened shop is then in
    // front of this one.
    ui::Button& open = CentreButton(canvas->GetGameObject(), "open shop", [&](GameObject& button) {
        button.AddComponent<OpenScreenButton>(
            [&](OpenScreenButton& b) { SetDesignerField(b, "_gameScreen", RefTo(shop)); });
    });
    TapCentre();
    EXPECT_TRUE(shop.IsOpened()) << "the open button was the one on top";
    TapCentre();
    EXPECT_FALSE(shop.IsOpened()) << "the shop's close button was on top";
    // Closing finishes during a frame. Once the shop is inactive, the next tap can reach nothing
    // but the open button.
    Frame();
    ASSERT_FALSE(shop.GetGameObject().ActiveSelf());

    // Switches off just the component that opens the screen. The Button beside it still counts the
    // tap, which gives 1 for opening, 1 for closing and 1 for this one, 3 in all.
    open.GetGameObject().GetComponent<OpenScreenButton>()->SetEnabled(false);
    TapCentre();
    EXPECT_FALSE(shop.IsOpened()) << "a disabled button follows no click";
    EXPECT_EQ(clicks, 3);
}

TEST_F(UiScreenTest, AlphaAnimationsFadeAGroupOrJustTheAlphaOfAGraphic) {
    ui::CanvasGroup* group = nullptr;
    ui::Image* image = nullptr;
    GameScreen& screen = Screen("menu", [&](GameObject& menu) {
        Element(menu, "group", kStretched, {1, 1, 1, 1}, false, [&](GameObject& object) {
            group = &object.AddComponent<ui::CanvasGroup>();
            object.AddComponent<ScreenCanvasGroupAlphaAnimation>();
        });
        Element(menu, "tinted", kStretched, {0.2f, 0.4f, 0.6f, 0.8f}, true, [&](GameObject& object) {
            image = object.GetComponent<ui::Image>();
            object.AddComponent<ScreenGraphicAlphaAnimation>();
        });
    });
    // The image was authored with alpha 0.8 but already reads 0, so the animation must have kept
    // the authored value before it applied the closed state.
    EXPECT_EQ(group->Alpha(), 0.0f) << "closed at creation";
    EXPECT_EQ(image->GetColor().a, 0.0f);
    screen.Open();
    for (int i = 0; i < 70; ++i)
        Frame();
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    const Color color = image->GetColor();
    EXPECT_FLOAT_EQ(color.a, 0.8f) << "opens to the alpha as authored";
    // Compared exactly, since a fade that leaves red, green and blue alone hands back the very
    // same floats.
    EXPECT_EQ(color.r, 0.2f);
    EXPECT_EQ(color.g, 0.4f);
    EXPECT_EQ(color.b, 0.6f);
}

class SlidingPanelTest : public UiScreenTest {
protected:
    // Frames of a quarter second; one fixed step each keeps the catch-up limit out of it.
    SlidingPanelTest() { world.Time().fixedDeltaTime = 0.25; }

    // A panel over the whole screen that slides one of its widths to the right as it closes.
    GameScreen& SlidingScreen() {
        return Screen("menu", [&](GameObject& menu) {
            panel = &Element(menu, "panel", kStretched, {1, 1, 1, 1}, true, [&](GameObject& object) {
                object.AddComponent<ScreenAnchoredPositionAnimation>([](ScreenAnchoredPositionAnimation& a) {
                    // The closed state is counted in rectangle sizes: 1 times a width of 1280 puts
                    // the panel at x = 1280 when closed. The open state is left at its default,
                    // which the tests read as x = 0.
                    SetDesignerField(a, "_multiplyValuesByRectSize", true);
                    SetDesignerField(a, "_closedState", glm::vec3(1.0f, 0.0f, 0.0f));
                    SetDesignerField(a, "_openData", TweenData{0.0f, 0.5f, Ease::Linear, 1.7f});
                    SetDesignerField(a, "_closeData", TweenData{0.0f, 0.5f, Ease::Linear, 1.7f});
                });
            });
        });
    }

    float X() const { return RectOf(*panel).AnchoredPosition().x; }
    void Seconds(double seconds) {
        // Counts quarter-second steps and drops the remainder: 0.5 gives 2 steps, while 0.3 would
        // give just 1.
        for (int i = 0; i < static_cast<int>(seconds * 4); ++i)
            world.Step(0.25);
    }

    GameObject* panel = nullptr;
};

TEST_F(SlidingPanelTest, ClosingMovesTheElementOneOfItsWidthsAsLaidOut) {
    GameScreen& screen = SlidingScreen();
    screen.Open();
    // Read before a frame has passed, so the width must be known as soon as Open() returns.
    EXPECT_EQ(X(), 1280.0f) << "opening starts from the closed place, at the laid-out width";
    Seconds(0.25);
    // Half of the linear 0.5 second movement from 1280 to 0.
    EXPECT_FLOAT_EQ(X(), 640.0f);
    Seconds(0.25);
    EXPECT_EQ(X(), 0.0f);
    screen.Close();
    Seconds(0.5);
    EXPECT_EQ(X(), 1280.0f);
}

TEST_F(SlidingPanelTest, ANewWindowSizeMovesTheTargetsWithTheElement) {
    GameScreen& screen = SlidingScreen();
    screen.Open();
    Seconds(0.5);
    SetScreen(2560.0f, 720.0f); // the canvas keeps its height: now 2560 wide
    // Now moves from 0 to 2560, so a quarter second later x is 1280. A target kept from the old
    // width would give 640.
    screen.Close();
    Seconds(0.25);
    EXPECT_FLOAT_EQ(X(), 1280.0f) << "half-way to the new width";
    // The target follows the width during the movement too, so the panel ends at 1920 and not at
    // the 2560 it set out for.
    SetScreen(1920.0f, 720.0f); // resized while moving
    Seconds(0.25);
    EXPECT_EQ(X(), 1920.0f);
    ASSERT_FALSE(screen.GetGameObject().ActiveSelf());

    SetScreen(1280.0f, 720.0f); // while hidden
    // The panel was left at 1920, so reading 1280 shows that the closed place is worked out again
    // on opening.
    screen.Open();
    EXPECT_EQ(X(), 1280.0f) << "the closed place at the size the screen opens at";
}

} // namespace
} // namespace rl::test
