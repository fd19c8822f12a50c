// Pointers on the UI: what is hit (raycast targets, canvas groups, sort orders, never alpha), which
// handler hears of it, presses, clicks, drags and pinches, buttons, and handlers that change the
// hierarchy while the pointers of their frame are still being dispatched.

#include "engine/ui/button.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_mask.h"
#include "tests/engine/ui/ui_world.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Writes "<object>:<event>" for every pointer event it gets; `onDown` runs once, at its first down.
class Recorder final : public Component,
                       public ui::IPointerDownHandler,
                       public ui::IPointerUpHandler,
                       public ui::IPointerClickHandler,
                       public ui::IBeginDragHandler,
                       public ui::IDragHandler,
                       public ui::IEndDragHandler,
                       public ui::IPinchHandler {
public:
    // Note dereferences this without a check, so it must be set before the first event arrives;
    // Record does so while adding the component.
    std::vector<std::string>* log = nullptr;
    std::function<void()> onDown;
    std::function<void()> onClick;

    void OnPointerDown(const ui::PointerEventData&) override {
        Note("down");
        // The exchange empties the member before the call, so a second down cannot run the action
        // again. The action runs from a local, and so does not depend on the member while it
        // changes the hierarchy. The down is noted first, so it is logged whatever the action does
        // to this object.
        if (auto action = std::exchange(onDown, nullptr)) action();
    }
    void OnPointerUp(const ui::PointerEventData&) override { Note("up"); }
    void OnPointerClick(const ui::PointerEventData&) override {
        Note("click");
        // Unlike onDown this stays set, so it runs at every click.
        if (onClick) onClick();
    }
    void OnBeginDrag(const ui::PointerEventData& e) override {
        Note(fmt::format("begin drag at {}", e.position.x));
    }
    // The delta is the movement since the previous frame and not since the press, as the drag
    // cases below show. Whole numbers print without a decimal point, hence "drag by 25".
    void OnDrag(const ui::PointerEventData& e) override { Note(fmt::format("drag by {}", e.delta.x)); }
    void OnEndDrag(const ui::PointerEventData&) override { Note("end drag"); }
    void OnPinch(const ui::PinchEventData& e) override { Note(fmt::format("pinch x{}", e.scaleDelta)); }

private:
    // The object's name comes first, so one shared log tells which object heard each event.
    void Note(const std::string& what) { log->push_back(GetGameObject().Name() + ":" + what); }
};

// Takes clicks only.
class ClickTaker final : public Component, public ui::IPointerClickHandler {
public:
    std::vector<std::string>* log = nullptr;
    void OnPointerClick(const ui::PointerEventData&) override {
        log->push_back(GetGameObject().Name() + ":click");
    }
};

// The anchors span the whole parent and the size delta adds nothing, so the element covers its
// parent exactly.
const Placement kFull{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
// Both anchors meet in the middle, so the size delta is the size itself. On the 1280 x 720 canvas
// this covers 540..740 across and 260..460 down, around the point (640, 360) that many tests tap.
const Placement kCentre{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}};

// Adds recording handlers to the UI world. A test builds elements with Recorded, feeds pointers
// frame by frame and compares the whole log, so an unexpected event fails it as surely as a
// missing one.
class UiPointerTest : public UiWorldTest {
protected:
    // GoogleTest calls this once before the first test of the suite, so both component types are
    // defined before any test adds them.
    static void SetUpTestSuite() {
        DefineType<Recorder>("UiPointerTest.Recorder")
            .Base<Component>()
            .Implements<ui::IPointerDownHandler>()
            .Implements<ui::IPointerClickHandler>();
        DefineType<ClickTaker>("UiPointerTest.ClickTaker")
            .Base<Component>()
            .Implements<ui::IPointerClickHandler>();
    }

    // Points the new Recorder at the fixture's log inside the AddComponent callback, so it never
    // takes part in a frame without one.
    Recorder& Record(GameObject& object) {
        return object.AddComponent<Recorder>([&](Recorder& r) { r.log = &log; });
    }
    GameObject& Recorded(GameObject& parent, const std::string& name, const Placement& at,
                         Color color = {1, 1, 1, 1}) {
        GameObject& made = Element(parent, name, at, color);
        Record(made);
        return made;
    }
    GameObject& Recorded(ui::Canvas& canvas, const std::string& name, const Placement& at,
                         Color color = {1, 1, 1, 1}) {
        return Recorded(canvas.GetGameObject(), name, at, color);
    }

    // Shared by all the recorders of a test, so entries of different objects stand in the order of
    // dispatch. Tests that loop over cases clear it before each one.
    std::vector<std::string> log;
};

// Every case taps (640, 360), which lies inside both Front and Back. Front is drawn later and wins
// unless the change takes it out of the running, in which case Back shows up in the log.
TEST_F(UiPointerTest, APointerHitsTheTopmostRaycastTargetThatCanvasGroupsLetBlockWhateverItsAlpha) {
    const auto group = [](GameObject& o, auto set) {
        o.AddComponent<ui::CanvasGroup>([&](ui::CanvasGroup& g) { set(g); });
    };
    const struct {
        const char* name;
        // Gets the front element and its holder, because a group can sit on either: on the holder
        // it acts as a parent's group, on the front as the element's own.
        std::function<void(GameObject& front, GameObject& holder)> change;
        // An empty list means that no handler hears anything, not even Back: the front still
        // catches the pointer and does not let it through.
        std::vector<std::string> expected;
    } cases[] = {
        {"as it is", [](GameObject&, GameObject&) {}, {"Front:down", "Front:up", "Front:click"}},
        {"front not a raycast target",
         [](GameObject& f, GameObject&) { f.GetComponent<ui::Image>()->SetRaycastTarget(false); },
         {"Back:down", "Back:up", "Back:click"}},
        {"front fully transparent",
         [](GameObject& f, GameObject&) {
             f.GetComponent<ui::Image>()->SetColor({1, 1, 1, 0});
         },
         {"Front:down", "Front:up", "Front:click"}},
        {"front under a group at alpha 0",
         [&](GameObject&, GameObject& h) { group(h, [](ui::CanvasGroup& g) { g.SetAlpha(0); }); },
         {"Front:down", "Front:up", "Front:click"}},
        {"front under a group that does not block",
         [&](GameObject&, GameObject& h) {
             group(h, [](ui::CanvasGroup& g) { g.SetBlocksRaycasts(false); });
         },
         {"Back:down", "Back:up", "Back:click"}},
        {"front blocking again in a group that ignores its parents",
         [&](GameObject& f, GameObject& h) {
             group(h, [](ui::CanvasGroup& g) { g.SetBlocksRaycasts(false); });
             // The front's own group cuts it off from the holder's, so the holder's refusal to
             // block no longer reaches it and its own default setting counts.
             group(f, [](ui::CanvasGroup& g) { g.SetIgnoreParentGroups(true); });
         },
         {"Front:down", "Front:up", "Front:click"}},
        {"front under a group that is not interactable: caught, and no handler hears",
         [&](GameObject&, GameObject& h) { group(h, [](ui::CanvasGroup& g) { g.SetInteractable(false); }); },
         {}},
        {"front's image disabled",
         [](GameObject& f, GameObject&) { f.GetComponent<ui::Image>()->SetEnabled(false); },
         {"Back:down", "Back:up", "Back:click"}},
        {"front deactivated",
         [](GameObject& f, GameObject&) { f.SetActive(false); },
         {"Back:down", "Back:up", "Back:click"}},
        {"front scaled to nothing",
         [](GameObject& f, GameObject&) {
             // A scale of zero across and down leaves the rectangle no area for a point to fall
             // in.
             f.SetLocalScale({0, 0, 1});
         },
         {"Back:down", "Back:up", "Back:click"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Canvas& canvas = MakeCanvas(c.name);
        Recorded(canvas, "Back", kFull);
        // The front element sits in a holder of its own, which has no graphic: groups go there.
        GameObject& holder = Element(canvas, "Holder", kFull, {}, false);
        GameObject& front = Recorded(holder, "Front", kCentre);
        c.change(front, holder);
        log.clear();
        Tap(640, 360);
        EXPECT_THAT(log, ElementsAreArray(c.expected));
        // The canvases of all cases share sort order 0 and the same screen, so the old one must be
        // gone, with a frame run, before the next case taps.
        world.Destroy(canvas.GetGameObject());
        Frame();
    }
}

// The mask sits on View, the parent, and limits where its child Content can be hit.
TEST_F(UiPointerTest, WhatAMaskClipsAwayIsNotHit) {
    ui::Canvas& canvas = MakeCanvas("Canvas");
    Recorded(canvas, "Back", kFull);
    // A 200 x 200 view (260..460 down the screen) over content three times as tall.
    GameObject& view =
        Element(canvas, "View", kCentre, {}, true, [](GameObject& o) { o.AddComponent<ui::RectMask>(); });
    // The content covers 60..660 down the screen. The tap at y 300 is inside both content and
    // view. The one at y 200 is inside the content but above the view's top edge at 260, so it
    // falls through to Back.
    Recorded(view, "Content", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 600}});
    Tap(640, 300);
    Tap(640, 200);
    EXPECT_THAT(log, ElementsAre("Content:down", "Content:up", "Content:click", "Back:down", "Back:up",
                                 "Back:click"));
}

// Both elements fill the screen, so only the sort order decides. Low wins with 5 against 1
// although High was made later, and High wins once it has 9 against 5.
TEST_F(UiPointerTest, TheCanvasWithTheHigherSortOrderTakesThePointerFirst) {
    ui::Canvas& low = MakeCanvas("Low", {1280, 720}, 5);
    ui::Canvas& high = MakeCanvas("High", {1280, 720}, 1);
    Recorded(low, "OnLow", kFull);
    Recorded(high, "OnHigh", kFull);
    Tap(10, 10);
    high.SetSortOrder(9);
    Tap(10, 10);
    EXPECT_THAT(log, ElementsAre("OnLow:down", "OnLow:up", "OnLow:click", "OnHigh:down", "OnHigh:up",
                                 "OnHigh:click"));
}

// The tap hits Glyph, which has no handler. The search then climbs for each kind of event
// separately: Icon takes the click, while down and up pass it by and reach Panel. Panel handles
// clicks too but hears none, as Icon is nearer.
TEST_F(UiPointerTest, EachEventGoesToTheNearestHandlerOfItsKindUpTheParents) {
    ui::Canvas& canvas = MakeCanvas("Canvas");
    GameObject& panel = Recorded(canvas, "Panel", kFull);
    GameObject& icon = Element(panel, "Icon", kCentre);
    icon.AddComponent<ClickTaker>([&](ClickTaker& c) { c.log = &log; });
    Element(icon, "Glyph", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20}});
    Tap(640, 360);
    EXPECT_THAT(log, ElementsAre("Panel:down", "Panel:up", "Icon:click"));
}

// Left covers x 0..640 and Right 640..1280, so 100 and 600 are on Left, 700 and 900 on Right. A
// move of 5 pixels stays under the drag threshold; one of 30 passes it.
TEST_F(UiPointerTest, AClickIsADownAndAnUpOnTheSameHandlerWithNoDragBetween) {
    ui::Canvas& canvas = MakeCanvas("Canvas");
    Recorded(canvas, "Left", {{0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    Recorded(canvas, "Right", {{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    const struct {
        const char* name;
        // Each inner list holds the pointers of one frame, and an empty list is a frame without
        // pointers. Within a frame the events follow the order of the list: when pointer 2 ends
        // before pointer 1, Right's up and click come first.
        std::vector<std::vector<Pointer>> frames;
        // In "dragged and back" the drag begins at 130 and moves by 25, counted from the 105 of
        // the frame before. The frame that stays at 130 adds nothing, and the return gives -30.
        // The release is over Left again, yet no click follows, because a drag came between. The
        // up is heard before the end of the drag.
        std::vector<std::string> expected;
    } cases[] = {
        {"tap",
         {{{1, 100, 100, PointerPhase::Began}}, {{1, 100, 100, PointerPhase::Ended}}},
         {"Left:down", "Left:up", "Left:click"}},
        {"up over another element",
         {{{1, 100, 100, PointerPhase::Began}}, {{1, 900, 100, PointerPhase::Ended}}},
         {"Left:down", "Left:up"}},
        {"moved less than the drag threshold",
         {{{1, 100, 100, PointerPhase::Began}},
          {{1, 105, 100, PointerPhase::Held}},
          {{1, 105, 100, PointerPhase::Ended}}},
         {"Left:down", "Left:up", "Left:click"}},
        {"dragged and back",
         {{{1, 100, 100, PointerPhase::Began}},
          {{1, 105, 100, PointerPhase::Held}},
          {{1, 130, 100, PointerPhase::Held}},
          {{1, 130, 100, PointerPhase::Held}},
          {{1, 100, 100, PointerPhase::Held}},
          {{1, 100, 100, PointerPhase::Ended}}},
         {"Left:down", "Left:begin drag at 130", "Left:drag by 25", "Left:drag by -30", "Left:up",
          "Left:end drag"}},
        {"dragged onto another element: the drag stays with the first",
         {{{1, 600, 100, PointerPhase::Began}},
          {{1, 700, 100, PointerPhase::Held}},
          {{1, 700, 100, PointerPhase::Ended}}},
         {"Left:down", "Left:begin drag at 700", "Left:drag by 100", "Left:up", "Left:end drag"}},
        {"cancelled",
         {{{1, 100, 100, PointerPhase::Began}}, {{1, 100, 100, PointerPhase::Cancelled}}},
         {"Left:down", "Left:up"}},
        {"gone from the input without an end",
         {{{1, 100, 100, PointerPhase::Began}}, {}},
         {"Left:down", "Left:up"}},
        {"two pointers, one on each",
         {{{1, 100, 100, PointerPhase::Began}, {2, 900, 100, PointerPhase::Began}},
          {{2, 900, 100, PointerPhase::Ended}, {1, 100, 100, PointerPhase::Ended}}},
         {"Left:down", "Right:down", "Right:up", "Right:click", "Left:up", "Left:click"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        for (const auto& frame : c.frames)
            Pointers(frame);
        // A last frame without pointers ends whatever is still held, so pointer 1 starts afresh in
        // the next case.
        Pointers({});
        EXPECT_THAT(log, ElementsAreArray(c.expected));
    }
}

// The distance goes 200, 400, 400, 300. The pinch factor is the new distance over the old: 400 /
// 200 gives 2 and 300 / 400 gives 0.75. The third frame changes nothing and logs nothing. Both
// pointers also drag, and the drags of a frame are logged before its pinch.
TEST_F(UiPointerTest, TwoPointersOnOneHandlerPinchItByTheChangeInTheirDistance) {
    ui::Canvas& canvas = MakeCanvas("Canvas");
    GameObject& map = Recorded(canvas, "Map", kFull);
    // Marker has no handler, so a down that hits it climbs to Map and both pointers still share
    // one handler.
    Element(map, "Marker", kCentre);
    Pointers({{1, 540, 360, PointerPhase::Began}, {2, 740, 360, PointerPhase::Began}});
    Pointers({{1, 440, 360, PointerPhase::Held}, {2, 840, 360, PointerPhase::Held}});
    Pointers({{1, 440, 360, PointerPhase::Held}, {2, 840, 360, PointerPhase::Held}});
    Pointers({{1, 540, 360, PointerPhase::Held}, {2, 840, 360, PointerPhase::Held}});
    EXPECT_THAT(log, ElementsAre("Map:down", "Map:down", "Map:begin drag at 440", "Map:drag by -100",
                                 "Map:begin drag at 840", "Map:drag by 100", "Map:pinch x2",
                                 "Map:drag by 100", "Map:pinch x0.75"));
}

TEST_F(UiPointerTest, HandlersThatChangeTheHierarchyAffectOnlyTheNextPointers) {
    // Two pointers go down at once on B, over A, then come up together. B's first down does
    // something; the second pointer, dispatched after it, sees what it did.
    const struct {
        const char* name;
        std::function<void(GameObject& a, GameObject& b, GameObject& overlay)> onDown;
        // A pointer keeps the handler it pressed: when B moves behind A or the overlay appears, B
        // still hears its up, but no click, since another element is now under the point. A
        // destroyed or deactivated B hears no up at all. With the canvas gone, nothing is left for
        // the second pointer to hit.
        std::vector<std::string> expected;
    } cases[] = {
        {"nothing",
         [](GameObject&, GameObject&, GameObject&) {},
         {"B:down", "B:down", "B:up", "B:click", "B:up", "B:click"}},
        {"B moves behind A",
         [](GameObject&, GameObject& b, GameObject&) { b.SetSiblingIndex(0); },
         {"B:down", "A:down", "B:up", "A:up", "A:click"}},
        {"B destroys itself",
         [&](GameObject&, GameObject& b, GameObject&) { world.Destroy(b); },
         {"B:down", "A:down", "A:up", "A:click"}},
        {"B deactivates itself",
         [](GameObject&, GameObject& b, GameObject&) { b.SetActive(false); },
         {"B:down", "A:down", "A:up", "A:click"}},
        {"B shows an overlay over everything",
         [](GameObject&, GameObject&, GameObject& o) { o.SetActive(true); },
         {"B:down", "Overlay:down", "B:up", "Overlay:up", "Overlay:click"}},
        {"B destroys the canvas",
         [&](GameObject& a, GameObject&, GameObject&) { world.Destroy(*a.Parent()); },
         {"B:down"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Canvas& canvas = MakeCanvas(c.name);
        // The last case destroys the canvas itself. This reference then yields null, whereas a
        // plain C++ reference could not tell that the object is gone.
        const Ref<GameObject> root = RefTo(canvas.GetGameObject());
        GameObject& a = Recorded(canvas, "A", kFull);
        GameObject& b = Recorded(canvas, "B", kCentre);
        GameObject& overlay = Recorded(canvas, "Overlay", kFull);
        // The overlay is the last sibling and fills the canvas, so it covers A and B as soon as it
        // is activated.
        overlay.SetActive(false);
        // The action captures this iteration's locals by reference, which holds because the frames
        // below run it before the iteration ends.
        b.GetComponent<Recorder>()->onDown = [&] { c.onDown(a, b, overlay); };
        log.clear();
        Pointers({{1, 640, 360, PointerPhase::Began}, {2, 640, 360, PointerPhase::Began}});
        Pointers({{1, 640, 360, PointerPhase::Ended}, {2, 640, 360, PointerPhase::Ended}});
        Pointers({});
        EXPECT_THAT(log, ElementsAreArray(c.expected));
        // Cleans up only when the case has not already destroyed the canvas.
        if (GameObject* left = root.Get()) world.Destroy(*left);
        Frame();
    }
}

// The steps run in order on one button and build on each other: "released" needs the press of the
// step before it, and a later step undoes what an earlier one switched off. They cannot be
// reordered or run alone.
TEST_F(UiPointerTest, AButtonShowsItsStateOnItsGraphicAndRaisesClickedOnlyWhenInteractable) {
    ui::Canvas& canvas = MakeCanvas("Canvas");
    GameObject& panel = Element(canvas, "Panel", kFull, {}, false);
    ui::CanvasGroup& group = panel.AddComponent<ui::CanvasGroup>();
    GameObject& object = Element(panel, "Play", kCentre);
    auto& button = object.AddComponent<ui::Button>([](ui::Button& b) {
        // The reds 1, 0.5 and 0.2 differ for normal, pressed and disabled, so the red of the tint
        // is enough to tell which colour is shown.
        b.SetColors({1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.2f, 0.2f, 0.2f, 0.5f});
    });
    ui::Image& image = *object.GetComponent<ui::Image>();
    int clicks = 0;
    button.Clicked().Subscribe([&] { ++clicks; });
    Frame();
    ASSERT_EQ(button.TargetGraphic(), &image) << "its own image, when none is given";

    const struct {
        const char* name;
        std::function<void()> set;
        ui::ButtonState state;
        float tint;
        // The running total since the start and not the clicks of this step, so a tap that must
        // not count repeats the number before it.
        int clicks;
    } steps[] = {
        {"normal", [] {}, ui::ButtonState::Normal, 1.0f, 0},
        {"held down",
         [&] {
             // No end is sent here, so the pointer is still down when the state is read.
             Pointers({{1, 640, 360, PointerPhase::Began}});
         },
         ui::ButtonState::Pressed, 0.5f, 0},
        {"released: a click",
         [&] {
             Pointers({{1, 640, 360, PointerPhase::Ended}});
         },
         ui::ButtonState::Normal, 1.0f, 1},
        {"not interactable", [&] { button.SetInteractable(false); }, ui::ButtonState::Disabled, 0.2f, 1},
        {"tapped while not interactable", [&] { Tap(640, 360); }, ui::ButtonState::Disabled, 0.2f, 1},
        {"interactable, its group not",
         [&] {
             button.SetInteractable(true);
             // The button itself is interactable again at this point, so the Disabled state can
             // only come from the group.
             group.SetInteractable(false);
             Frame();
         },
         ui::ButtonState::Disabled, 0.2f, 1},
        {"tapped under that group", [&] { Tap(640, 360); }, ui::ButtonState::Disabled, 0.2f, 1},
        {"its group interactable again",
         [&] {
             group.SetInteractable(true);
             Frame();
         },
         ui::ButtonState::Normal, 1.0f, 1},
        {"tapped", [&] { Tap(640, 360); }, ui::ButtonState::Normal, 1.0f, 2},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.set();
        EXPECT_EQ(button.State(), s.state);
        EXPECT_FLOAT_EQ(image.Tint().r, s.tint);
        EXPECT_EQ(clicks, s.clicks);
    }
}

TEST_F(UiPointerTest, ASpriteSwapButtonShowsItsPressedSpriteWhileHeld) {
    ui::Canvas& canvas = MakeCanvas("Canvas");
    rl::Image& normal = world.CreateAsset<rl::Image>("normal.png");
    rl::Image& pressed = world.CreateAsset<rl::Image>("pressed.png");
    // Both sprites get a one-pixel image, since the check of the drawn quad compares against the
    // address of the pressed sprite's data.
    for (rl::Image* sprite : {&normal, &pressed})
        ImportAccess::SetData(*sprite, std::make_shared<const ImageData>(ImageData{1, 1, {9, 9, 9, 255}}));
    GameObject& object = Element(canvas, "Play", kCentre);
    ui::Image& image = *object.GetComponent<ui::Image>();
    // The image's own sprite is the one that must come back at the release.
    image.SetSprite(RefTo(normal));
    auto& button = object.AddComponent<ui::Button>([&](ui::Button& b) {
        b.SetTransition(ui::ButtonTransition::SpriteSwap);
        b.SetSprites(RefTo(pressed), {});
    });
    Pointers({{1, 640, 360, PointerPhase::Began}});
    EXPECT_EQ(image.DrawnSprite(), &pressed);
    // Play is the only element on the canvas, so the last quad is its own. This shows that the
    // swap reaches the renderer and not just the getter.
    EXPECT_EQ(renderer->LastUi().quads.back().texture.image, &pressed.Data()) << "and draws it";
    Pointers({{1, 640, 360, PointerPhase::Ended}});
    EXPECT_EQ(image.DrawnSprite(), &normal);
    EXPECT_EQ(button.State(), ui::ButtonState::Normal);
}

} // namespace
} // namespace rl::test
