// The input state from pushed events: keys and buttons over frames, pointers, gamepads, and what
// losing the focus lets go of.

#include "tests/engine/input/input_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace rl::test {
namespace {

// Pushes made-up events into a world that holds only the input system, steps it a frame at a time
// and checks the resulting state. Events queue up through Push or Frame and take effect, in the
// order pushed, at the next step. Frame returns a reference to the system's own state, so a
// reference taken once shows the newest frame after every later step; several tests lean on that.
// Presses, releases and ended or cancelled pointers last for one frame, while held keys, sticks
// and live pointers carry over.
KeyEvent KeyDown(Key key) {
    return {key, true};
}
KeyEvent KeyUp(Key key) {
    return {key, false};
}

// One frame's events and what Space (and so NextVehicle) is after them.
struct KeyFrame {
    std::vector<InputEvent> events;
    bool held, pressed, released;
};

// Held is the state at the end of the frame, while pressed and released say what happened within
// it. That is why a tap gives both without held, and a release followed by a new press gives all
// three.
TEST(InputSystemTest, KeysAreHeldAndPressedAndReleasedOverFrames) {
    const struct {
        std::string name;
        std::vector<KeyFrame> frames;
    } cases[] = {
        {"held over frames",
         {{{KeyDown(Key::Space)}, true, true, false},
          {{}, true, false, false},
          {{KeyUp(Key::Space)}, false, false, true},
          {{}, false, false, false}}},
        {"tapped within a frame",
         {{{KeyDown(Key::Space), KeyUp(Key::Space)}, false, true, true}, {{}, false, false, false}}},
        {"a repeated down is no new press",
         {{{KeyDown(Key::Space)}, true, true, false}, {{KeyDown(Key::Space)}, true, false, false}}},
        {"let go and pressed again in a frame",
         {{{KeyDown(Key::Space)}, true, true, false},
          {{KeyUp(Key::Space), KeyDown(Key::Space)}, true, true, true}}},
    };
    for (const auto& c : cases) {
        // A world for each case, so that no key held in one leaks into the next.
        InputWorld w;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE(c.name + ", frame " + std::to_string(i));
            const KeyFrame& frame = c.frames[i];
            // Pushed one by one because Frame takes an initializer list, which can't be made from
            // a vector. The empty Frame call below then consumes them.
            for (const InputEvent& event : frame.events)
                w.input.Push(event);
            const InputState& state = w.Frame();
            EXPECT_EQ(state.KeyHeld(Key::Space), frame.held);
            EXPECT_EQ(state.KeyPressed(Key::Space), frame.pressed);
            EXPECT_EQ(state.KeyReleased(Key::Space), frame.released);
            const ButtonState& button = state.Button(InputButton::NextVehicle);
            EXPECT_EQ(button.held, frame.held);
            EXPECT_EQ(button.pressed, frame.pressed);
            EXPECT_EQ(button.released, frame.released);
            // Tab drives NextVehicle as well, so the button alone could not tell which of the two
            // keys was taken as down.
            EXPECT_FALSE(state.KeyHeld(Key::Tab)) << "only the key pushed";
        }
    }
}

TEST(InputSystemTest, KeysAndGamepadButtonsMakeTheButtonsAndAxes) {
    const struct {
        std::string name;
        std::vector<InputEvent> events;
        // Cases about the axes name Pause with held false, which also checks that moving presses
        // no Pause.
        InputButton button;
        bool held;
        // Right and up are positive. A stick reading of 0.15 gives 0 and 0.6 gives 0.5, which fits
        // a dead zone of 0.2 with the rest stretched to the full range: (0.6 - 0.2) / 0.8 = 0.5.
        // Readings past the range are clamped, so -4 gives -1, and a NaN counts as a centred
        // stick.
        float horizontal, vertical;
    } cases[] = {
        {"Escape pauses", {KeyDown(Key::Escape)}, InputButton::Pause, true, 0, 0},
        {"Start pauses", {GamepadButtonEvent{7, GamepadButton::Start, true}}, InputButton::Pause, true, 0, 0},
        {"the south button switches",
         {GamepadButtonEvent{7, GamepadButton::South, true}},
         InputButton::NextVehicle,
         true,
         0,
         0},
        {"Tab switches", {KeyDown(Key::Tab)}, InputButton::NextVehicle, true, 0, 0},
        {"a button held on either of two pads",
         {GamepadButtonEvent{1, GamepadButton::Back, true}, GamepadButtonEvent{2, GamepadButton::Back, true},
          GamepadButtonEvent{2, GamepadButton::Back, false}},
         InputButton::Pause,
         true,
         0,
         0},
        {"an unplugged pad lets go",
         {GamepadButtonEvent{1, GamepadButton::Start, true}, GamepadRemovedEvent{1}},
         InputButton::Pause,
         false,
         0,
         0},
        {"WASD", {KeyDown(Key::A), KeyDown(Key::W)}, InputButton::Pause, false, -1, 1},
        {"the arrows both ways cancel",
         {KeyDown(Key::Left), KeyDown(Key::Right), KeyDown(Key::Down)},
         InputButton::Pause,
         false,
         0,
         -1},
        {"the d-pad",
         {GamepadButtonEvent{0, GamepadButton::DpadRight, true}},
         InputButton::Pause,
         false,
         1,
         0},
        {"the stick, up is negative on it",
         {GamepadStickEvent{0, GamepadStick::LeftY, -1.0f}},
         InputButton::Pause,
         false,
         0,
         1},
        {"the stick in its dead zone",
         {GamepadStickEvent{0, GamepadStick::LeftX, 0.15f}},
         InputButton::Pause,
         false,
         0,
         0},
        {"the stick beyond its range",
         {GamepadStickEvent{0, GamepadStick::LeftX, -4.0f}},
         InputButton::Pause,
         false,
         -1,
         0},
        {"a stick that reports no number",
         {GamepadStickEvent{0, GamepadStick::LeftX, std::nanf("")}},
         InputButton::Pause,
         false,
         0,
         0},
        {"the stick halfway",
         {GamepadStickEvent{0, GamepadStick::LeftX, 0.6f}},
         InputButton::Pause,
         false,
         0.5f,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputWorld w;
        for (const InputEvent& event : c.events)
            w.input.Push(event);
        const InputState& state = w.Frame();
        EXPECT_EQ(state.Button(c.button).held, c.held);
        // The tolerance is for the rounding of the rescaled stick. A NaN that got through would
        // fail here too, since it is not near any number.
        EXPECT_NEAR(state.Axis(InputAxis::Horizontal), c.horizontal, 1e-5f);
        EXPECT_NEAR(state.Axis(InputAxis::Vertical), c.vertical, 1e-5f);
    }
}

TEST(InputSystemTest, PointersKeepTheirIdsAndPhasesAndEndedOnesGo) {
    InputWorld w;
    const InputState& state = w.Frame({PointerEvent{4, 10, 20, PointerAction::Down}});
    ASSERT_EQ(state.pointers.size(), 1u);
    EXPECT_EQ(state.pointers[0].phase, PointerPhase::Began);
    // Four events in one frame: a new pointer 9, a real move of 4, then two that must be ignored.
    // The y of 22 below shows that the second down, at 1, did not move pointer 4.
    w.Frame({PointerEvent{9, 50, 60, PointerAction::Down}, PointerEvent{4, 11, 22, PointerAction::Move},
             PointerEvent{4, 1, 1, PointerAction::Down}, PointerEvent{5, 1, 1, PointerAction::Move}});
    ASSERT_EQ(state.pointers.size(), 2u)
        << "a second down of one id and a move of an unknown one change nothing";
    EXPECT_EQ(state.pointers[0].id, 4u);
    EXPECT_EQ(state.pointers[0].phase, PointerPhase::Held);
    EXPECT_EQ(state.pointers[0].y, 22.0f);
    EXPECT_EQ(state.pointers[1].id, 9u);
    w.Frame({PointerEvent{4, 12, 23, PointerAction::Up}});
    // A lifted pointer stays in the list for the frame of its up, so that game code can see where
    // it ended; the empty frame below drops it and pointer 9 moves to the front.
    EXPECT_EQ(state.pointers[0].phase, PointerPhase::Ended);
    EXPECT_EQ(state.pointers[0].x, 12.0f) << "where it was lifted";
    w.Frame();
    ASSERT_EQ(state.pointers.size(), 1u);
    EXPECT_EQ(state.pointers[0].id, 9u);
}

TEST(InputSystemTest, LosingTheFocusCancelsPointersAndLetsGoOfEverything) {
    InputWorld w;
    // Right gives +1 across and the stick's LeftY of 1 gives -1 vertically, so the zeros after the
    // focus is lost can't come from inputs that were idle anyway.
    w.Frame({KeyDown(Key::Right), KeyDown(Key::Escape), GamepadButtonEvent{0, GamepadButton::South, true},
             GamepadStickEvent{0, GamepadStick::LeftY, 1.0f}, PointerEvent{1, 5, 5, PointerAction::Down}});
    const InputState& lost = w.Frame({FocusEvent{false}});
    EXPECT_FALSE(lost.KeyHeld(Key::Right));
    EXPECT_TRUE(lost.KeyReleased(Key::Right));
    EXPECT_TRUE(lost.Button(InputButton::Pause).released);
    EXPECT_FALSE(lost.Button(InputButton::NextVehicle).held) << "the gamepad's button too";
    EXPECT_EQ(lost.Axis(InputAxis::Horizontal), 0.0f);
    EXPECT_EQ(lost.Axis(InputAxis::Vertical), 0.0f) << "and its stick";
    ASSERT_EQ(lost.pointers.size(), 1u);
    // Cancelled rather than Ended lets game code tell an interrupted touch from a finger that was
    // lifted.
    EXPECT_EQ(lost.pointers[0].phase, PointerPhase::Cancelled);
    EXPECT_FALSE(lost.joystick.visible);

    // In the background nothing goes down; a pointer cancelled is gone from the next state.
    w.Frame({KeyDown(Key::Left), PointerEvent{2, 5, 5, PointerAction::Down},
             PointerEvent{1, 5, 5, PointerAction::Up}});
    EXPECT_FALSE(w.input.State().KeyHeld(Key::Left));
    EXPECT_TRUE(w.input.State().pointers.empty());
    // The order within the frame matters: a key pushed ahead of the focus event would still count
    // as pressed in the background. Exactly -1 also shows that Right was really let go, since both
    // arrows together would give 0.
    const InputState& back = w.Frame({FocusEvent{true}, KeyDown(Key::Left)});
    EXPECT_EQ(back.Axis(InputAxis::Horizontal), -1.0f);
}

} // namespace
} // namespace rl::test
