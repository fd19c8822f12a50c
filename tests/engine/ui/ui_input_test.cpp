// The UI and the input system together, fed by pushed events as a window feeds them: a press on
// the UI is the UI's, a press elsewhere drives the floating joystick; a field being edited takes
// SDL's typing and asks for it only meanwhile.

#include "engine/ui/numeric_input_field.h"
#include "tests/engine/ui/widget_world.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace rl::test {
namespace {

// Feeds input through the same queue a window would fill, runs frames and checks who ends up with
// it. UiInputTest pushes pointer events, steps one frame and reads the resulting InputState, where
// a press is either claimed by the UI or shows the joystick. UiTypingTest turns real SDL events
// into input for a numeric field. In both, events must be queued before the frame that is to
// consume them, and the fixture has to be built with UiInput::Pushed.
class UiInputTest : public UiWorldTest {
protected:
    UiInputTest()
        : UiWorldTest(UiInput::Pushed) {
        SetScreen(1280, 720);
    }

    const InputState& Frame(std::initializer_list<InputEvent> pushed) {
        for (const InputEvent& event : pushed)
            events->Push(event);
        UiWorldTest::Frame();
        return events->State();
    }
};

// The cases share one canvas and button, so each must finish with the pointer up and the joystick
// hidden. The button covers 540..740 by 260..460, which leaves (100, 600) outside it.
TEST_F(UiInputTest, APressOnARaycastTargetIsClaimedAndOneElsewhereDrivesTheJoystick) {
    // A 200 x 200 button in the middle of the screen (640, 360 in pixels).
    const struct {
        const char* name;
        float x, y;
        bool raycastTarget;
        bool claimed;
    } cases[] = {
        {"on the button", 640, 360, true, true},
        {"on empty screen", 100, 600, true, false},
        {"on an image that takes no pointers", 640, 360, false, false},
    };
    ui::Canvas& canvas = MakeCanvas("Canvas");
    GameObject& button =
        Element(canvas, "Button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        button.GetComponent<ui::Image>()->SetRaycastTarget(c.raycastTarget);
        const InputState& down = Frame({PointerEvent{kMousePointerId, c.x, c.y, PointerAction::Down}});
        ASSERT_EQ(down.pointers.size(), 1u);
        EXPECT_EQ(down.pointers[0].claimed, c.claimed);
        EXPECT_EQ(down.joystick.visible, !c.claimed);

        // On the button the drag ends at x = 720, still inside; the claim made at the press must
        // keep the axis at exactly zero.
        const InputState& dragged =
            Frame({PointerEvent{kMousePointerId, c.x + 80, c.y, PointerAction::Move}});
        EXPECT_EQ(dragged.joystick.visible, !c.claimed);
        if (c.claimed)
            EXPECT_EQ(dragged.Axis(InputAxis::Horizontal), 0.0f);
        else
            EXPECT_GT(dragged.Axis(InputAxis::Horizontal), 0.5f);

        Frame({PointerEvent{kMousePointerId, c.x + 80, c.y, PointerAction::Up}});
        EXPECT_FALSE(Frame({}).joystick.visible);
    }
}

class UiTypingTest : public WidgetWorld {
protected:
    UiTypingTest()
        : WidgetWorld(UiInput::Pushed) {}

    void Sdl(std::initializer_list<SDL_Event> sdl) {
        for (const SDL_Event& event : sdl)
            events->HandleSdlEvent(event, {1280, 720});
        world.Step(kUiFrame);
    }
    // Down and Up go into separate frames, so the UI sees the pointer held for one frame before
    // its release.
    void Press(glm::vec2 screen) {
        for (const PointerAction action : {PointerAction::Down, PointerAction::Up}) {
            events->Push(PointerEvent{kMousePointerId, screen.x, screen.y, action});
            world.Step(kUiFrame);
        }
    }
    static SDL_Event Text(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // The event's text buffer has a fixed size; SDL_strlcpy cuts longer text and still
        // terminates it.
        SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
        return event;
    }
    static SDL_Event KeyDown(SDL_Scancode code) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = code;
        return event;
    }
};

TEST_F(UiTypingTest, AFieldBeingEditedTakesSdlsTypingAndAsksForItOnlyMeanwhile) {
    Load(ElementJson("Field", 100, 100, 200, 50,
                     R"({"type": "UiImage"}, {"type": "NumericInputField", "fields": {"_value": 10}})"));
    auto& field = Find<ui::NumericInputField>("Field");
    EXPECT_FALSE(events->TextInputWanted());
    Press(Screen(150, 125));
    ASSERT_TRUE(field.IsEditing());
    EXPECT_TRUE(events->TextInputWanted());
    // All four events land in one frame, so their order counts: "10" becomes "1", then empty, then
    // "47", then "4".
    Sdl({KeyDown(SDL_SCANCODE_BACKSPACE), KeyDown(SDL_SCANCODE_BACKSPACE), Text("47"),
         KeyDown(SDL_SCANCODE_BACKSPACE)});
    EXPECT_EQ(field.Text(), "4");
    Sdl({KeyDown(SDL_SCANCODE_KP_ENTER)});
    EXPECT_DOUBLE_EQ(field.Value(), 4);
    EXPECT_FALSE(field.IsEditing());
    EXPECT_FALSE(events->TextInputWanted());
}

} // namespace
} // namespace rl::test
