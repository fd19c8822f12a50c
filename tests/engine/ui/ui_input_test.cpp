// The UI and the input system together, fed by pushed events as a window feeds them: a press on
// the UI is the UI's, a press elsewhere drives the floating joystick.

#include "tests/engine/ui/ui_world.h"

#include <gtest/gtest.h>

namespace rl::test {
namespace {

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

} // namespace
} // namespace rl::test
