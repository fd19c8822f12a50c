// Screens: opening and closing, their listeners, nesting, hiding once nothing is awaited, and
// listeners that change the screen's state from inside a call.

#include "engine/scene/world.h"
#include "tests/game/screens/screen_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The record holds two kinds of entry: "menu closed" is a listener being called, "menu: Closed" is
// the screen's own event. Take empties the record, so each check sees what happened since the one
// before.
TEST_F(ScreenTest, AScreenClosesAsItIsCreatedAndOpensAndClosesOnRequest) {
    GameScreen& screen = MakeScreen("menu");
    GameObject& object = screen.GetGameObject();
    // The events of the creation step are missing because the screen has already been created by
    // the time they are watched.
    EXPECT_THAT(Take(), ElementsAre("menu closed", "menu closed immediately"));
    // Closing at creation hides the object at once; no frame has run yet.
    EXPECT_FALSE(object.ActiveSelf());
    EXPECT_FALSE(screen.IsOpened());

    screen.Open();
    EXPECT_TRUE(object.ActiveSelf());
    EXPECT_TRUE(screen.IsOpened());
    // The event follows the listeners, so whoever handles it finds them already told.
    EXPECT_THAT(Take(), ElementsAre("menu opened", "menu: Opened"));
    screen.Open();
    EXPECT_THAT(Take(), IsEmpty()) << "opening an open screen does nothing";

    screen.Close();
    screen.Close();
    EXPECT_THAT(Take(), ElementsAre("menu closed", "menu: Closed")) << "once";
    EXPECT_TRUE(object.ActiveSelf()) << "hidden by the next frame's step, not by Close";
    Frames(1);
    EXPECT_FALSE(object.ActiveSelf()) << "nothing awaited: hidden at the end of that frame's step";
}

// IsOpened and visibility are separate: Close ends the first at once, while the object stays
// active for as long as a listener is awaited. The awaited probe is updated once in each of the
// three frames, and the first frame after it stops being awaited hides the object.
TEST_F(ScreenTest, AClosingScreenStaysVisibleWhileAListenerIsAwaited) {
    GameScreen& screen = MakeScreen("menu");
    screen.Open();
    ScreenProbe& probe = *screen.GetComponent<ScreenProbe>();
    probe.awaited = true;
    screen.Close();
    Frames(3);
    EXPECT_TRUE(screen.GetGameObject().ActiveSelf());
    EXPECT_EQ(probe.updates, 3);
    probe.awaited = false;
    Frames(1);
    EXPECT_FALSE(screen.GetGameObject().ActiveSelf());
    EXPECT_FALSE(screen.IsOpened());
}

// An inactive object has not run its creation step, and that step closes the screen. Open has to
// activate the object and let that step finish first; in the other order the screen would be
// closed again right after opening. The closing events show up here because they were already
// being watched.
TEST_F(ScreenTest, OpeningAScreenNeverActiveBeforeRunsItsCreationStepThenOpens) {
    GameScreen& screen = MakeScreen("shop", nullptr, {.active = false});
    EXPECT_THAT(Take(), IsEmpty()) << "not created yet";
    screen.Open();
    EXPECT_TRUE(screen.GetGameObject().ActiveSelf());
    EXPECT_TRUE(screen.IsOpened());
    EXPECT_THAT(Take(), ElementsAre("shop closed", "shop: Closed", "shop closed immediately",
                                    "shop: ClosedImmediately", "shop opened", "shop: Opened"));
}

// The screen has not yet settled into a closed state, so this Close tells the listeners although
// the object is already inactive. It is an ordinary close, without the immediate round.
TEST_F(ScreenTest, CloseBeforeTheCreationStepStillCloses) {
    GameScreen& screen = MakeScreen("shop", nullptr, {.active = false});
    screen.Close();
    EXPECT_THAT(Take(), ElementsAre("shop closed", "shop: Closed"));
    EXPECT_FALSE(screen.IsOpened());
}

// Without closeOnStart the state is taken from the object, active meaning open, and neither
// listeners nor events hear of it.
TEST_F(ScreenTest, WithoutCloseOnStartAScreenStartsAsItsObjectIs) {
    GameScreen& open = MakeScreen("hud", nullptr, {.closeOnStart = false});
    EXPECT_TRUE(open.IsOpened());
    EXPECT_TRUE(open.GetGameObject().ActiveSelf());
    GameScreen& hidden = MakeScreen("pause", nullptr, {.closeOnStart = false, .active = false});
    EXPECT_FALSE(hidden.IsOpened());
    EXPECT_THAT(Take(), IsEmpty());
    Frames(1);
    EXPECT_TRUE(open.GetGameObject().ActiveSelf()) << "open: never hidden by its step";
}

// The order is a1, a2, deep, b: components of one object in the order they were added, then its
// children, before the next sibling. Being inactive does not exclude "deep".
TEST_F(ScreenTest, ListenersAreTheHierarchysInDepthFirstOrderWithInactiveObjects) {
    GameObject* root = nullptr;
    GameScreen& screen = MakeScreen("menu", nullptr, {}, [&](GameObject& object) {
        root = &object;
        GameObject& a = TestScene().CreateGameObject("a", &object);
        AddProbe(a, "a1");
        AddProbe(a, "a2");
        GameObject& deep = TestScene().CreateGameObject("deep", &a);
        deep.SetActive(false);
        AddProbe(deep, "deep");
        AddProbe(TestScene().CreateGameObject("b", &object), "b");
    });
    Take();
    screen.Open();
    EXPECT_THAT(Take(), ElementsAre("menu opened", "a1 opened", "a2 opened", "deep opened", "b opened",
                                    "menu: Opened"));
    // Added after the listeners were collected, so "late" is absent from the closing calls below.
    // Listeners have to be in place before the screen first calls them.
    AddProbe(TestScene().CreateGameObject("late", root), "late");
    screen.Close();
    EXPECT_THAT(Take(), ElementsAre("menu closed", "a1 closed", "a2 closed", "deep closed", "b closed",
                                    "menu: Closed"))
        << "the listeners are found once";
}

// To its parent a nested screen is one listener, and it passes the call on to those below it.
// "inner" is therefore called once per round, by the panel and not by the menu as well, and the
// panel's event comes before the menu's.
TEST_F(ScreenTest, ANestedScreenFollowsItsParentAndKeepsTheRestBelowItToItself) {
    GameScreen* nested = nullptr;
    GameScreen& parent = MakeScreen("menu", nullptr, {}, [&](GameObject& menu) {
        nested = &MakeScreen("panel", &menu, {}, [&](GameObject& panel) {
            AddProbe(TestScene().CreateGameObject("inner", &panel), "inner");
        });
    });
    // The parent's creation step closes the nested screen with it (the parent's events were not
    // watched yet).
    EXPECT_THAT(Take(), ElementsAre("menu closed", "panel closed", "inner closed", "panel: Closed",
                                    "menu closed immediately", "panel closed immediately",
                                    "inner closed immediately", "panel: ClosedImmediately"));
    // The panel is already closed when its creation step runs, so the ordinary close does nothing
    // and the immediate round alone is recorded.
    parent.Open();
    EXPECT_TRUE(nested->IsOpened());
    // The nested screen's own creation step comes with its first activation, then its open.
    EXPECT_THAT(Take(), ElementsAre("menu opened", "panel closed immediately", "inner closed immediately",
                                    "panel: ClosedImmediately", "panel opened", "inner opened",
                                    "panel: Opened", "menu: Opened"));
    nested->GetComponent<ScreenProbe>()->awaited = true;
    parent.Close();
    EXPECT_FALSE(nested->IsOpened());
    Frames(2);
    EXPECT_TRUE(parent.GetGameObject().ActiveSelf()) << "kept visible by the active nested screen";
    nested->GetComponent<ScreenProbe>()->awaited = false;
    // The menu can hide only when the panel is no longer active, so the two may take a frame each.
    Frames(2);
    EXPECT_FALSE(nested->GetGameObject().ActiveSelf());
    EXPECT_FALSE(parent.GetGameObject().ActiveSelf());
}

// The panel starts closed because its object is inactive, and closeOnStart is off, so activating
// it adds no closing round: its record is a plain open.
TEST_F(ScreenTest, ANestedScreenNeverActiveRunsItsCreationStepWhenItsParentOpens) {
    GameScreen* nested = nullptr;
    GameScreen& parent = MakeScreen("menu", nullptr, {.probe = false}, [&](GameObject& menu) {
        nested = &MakeScreen("panel", &menu, {.closeOnStart = false, .active = false});
    });
    EXPECT_FALSE(nested->IsOpened());
    Take();
    parent.Open();
    EXPECT_TRUE(nested->IsOpened());
    EXPECT_TRUE(nested->GetGameObject().ActiveInHierarchy());
    EXPECT_THAT(Take(), ElementsAre("panel opened", "panel: Opened", "menu: Opened"));
}

// Cascading governs the calls, not visibility. The tip is told of neither the closing nor the
// opening of its parent, yet while its object is active the closed parent stays visible, so it
// must be closed itself before the parent can hide.
TEST_F(ScreenTest, ANestedScreenNotCascadedStaysAsItIsButKeepsItsParentVisible) {
    GameScreen* nested = nullptr;
    GameScreen& parent = MakeScreen("menu", nullptr, {.closeOnStart = false}, [&](GameObject& menu) {
        nested = &MakeScreen("tip", &menu, {.closeOnStart = false, .cascaded = false});
    });
    Take();
    parent.Close();
    EXPECT_THAT(Take(), ElementsAre("menu closed", "menu: Closed")) << "the nested screen is not told";
    EXPECT_TRUE(nested->IsOpened());
    Frames(3);
    EXPECT_TRUE(parent.GetGameObject().ActiveSelf()) << "its nested screen is active";
    nested->Close();
    Frames(2);
    EXPECT_FALSE(nested->GetGameObject().ActiveSelf());
    EXPECT_FALSE(parent.GetGameObject().ActiveSelf());

    parent.Open();
    EXPECT_TRUE(parent.IsOpened());
    EXPECT_FALSE(nested->IsOpened()) << "opening the parent leaves it closed";
    EXPECT_FALSE(nested->GetGameObject().ActiveSelf());
}

// The highest sibling index is the front, which is 1 with two children. Opening "first" moves it
// from 0 to 1 and pushes "second" back to 0; opening "second" swaps them again.
TEST_F(ScreenTest, OpeningAScreenBringsItInFrontOfItsSiblings) {
    GameObject& canvas = TestScene().CreateGameObject("canvas");
    GameScreen& first = MakeScreen("first", &canvas);
    GameScreen& second = MakeScreen("second", &canvas);
    ASSERT_EQ(second.GetGameObject().SiblingIndex(), 1u);
    first.Open();
    EXPECT_EQ(first.GetGameObject().SiblingIndex(), 1u);
    second.Open();
    EXPECT_EQ(second.GetGameObject().SiblingIndex(), 1u);
}

// A state change made by a listener runs its own round to the end, and the interrupted one then
// stops: its remaining listeners and its event are dropped. In the first case "second" hears
// "closed" without ever hearing "opened", and "menu: Opened" is missing. A listener therefore
// cannot count on opens and closes arriving in pairs.
TEST_F(ScreenTest, AListenerThatChangesTheStateEndsTheRoundOfCallsItWasIn) {
    struct Case {
        const char* name;
        const char* trigger; // the probe word on which "first" acts
        void (*act)(IGameScreen&);
        std::vector<std::string> expected;
    };
    // In the third case the first three entries are a complete ordinary close, event included; the
    // immediate round follows it, and that is the one cut short.
    const Case cases[] = {
        {"closed while opening",
         "opened",
         [](IGameScreen& s) { s.Close(); },
         {"first opened", "first closed", "second closed", "menu: Closed"}},
        {"opened while closing",
         "closed",
         [](IGameScreen& s) { s.Open(); },
         {"first closed", "first opened", "second opened", "menu: Opened"}},
        {"opened while closing at once",
         "closed immediately",
         [](IGameScreen& s) { s.Open(); },
         {"first closed", "second closed", "menu: Closed", "first closed immediately", "first opened",
          "second opened", "menu: Opened"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenProbe* first = nullptr;
        GameScreen& screen =
            MakeScreen("menu", nullptr, {.closeOnStart = false, .probe = false}, [&](GameObject& menu) {
                first = &AddProbe(TestScene().CreateGameObject("a", &menu), "first");
                AddProbe(TestScene().CreateGameObject("b", &menu), "second");
            });
        GameObject& object = screen.GetGameObject();
        const std::string trigger = c.trigger;
        // Limits the listener to a single change of state, even if its trigger word comes round
        // again.
        bool acted = false;
        first->onCall = [&](IGameScreen& s, const std::string& word) {
            if (word != trigger || acted) return;
            acted = true;
            c.act(s);
        };
        // The screen starts open, and opening an open screen does nothing, so this case closes it
        // first. The listener ignores that close, since its word is not the trigger, and Take
        // drops the entries.
        if (trigger == "opened") {
            screen.Close();
            Take();
            screen.Open();
        } else if (trigger == "closed") {
            screen.Close();
        } else {
            screen.CloseImmediately();
        }
        EXPECT_EQ(Take(), c.expected);
        // Holds for the first case too, although that screen ends closed: hiding waits for a
        // frame, and none has run. In the third, the reopening must keep the interrupted immediate
        // close from hiding the object.
        EXPECT_TRUE(object.ActiveSelf());
    }
}

} // namespace
} // namespace rl::test
