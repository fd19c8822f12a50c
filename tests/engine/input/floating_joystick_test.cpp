// The floating joystick from scripted pointers: where it appears, what its axes are as it is
// dragged, and when it goes; the keys and a gamepad set the same axes, the strongest winning.

#include "engine/input/floating_joystick.h"
#include "tests/engine/input/input_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace rl::test {
namespace {

// Feeds scripted events to an InputWorld frame by frame and reads the joystick and axes from the
// state that Frame returns. The base appears where the pointer goes down, and the helpers place
// later events relative to that point, so a Move by kRadius reaches the rim. Screen y grows
// downwards while the vertical axis grows upwards, so dragging down gives a negative value. Later
// tests add a second finger, a claim by the UI, and keys and a stick competing with the drag.
constexpr float kRadius = JoystickSettings{}.radius; // no window: not scaled
constexpr float kX = 400.0f, kY = 300.0f;            // where the pointer goes down

PointerEvent Down(uint32_t id = 1, float x = kX, float y = kY) {
    return {id, x, y, PointerAction::Down};
}
// The offset is from (kX, kY), not from the pointer's last position, so moves in a row do not add
// up. That holds for other ids too, wherever they went down.
PointerEvent Move(float dx, float dy, uint32_t id = 1) {
    return {id, kX + dx, kY + dy, PointerAction::Move};
}
PointerEvent Up(float dx, float dy, uint32_t id = 1) {
    return {id, kX + dx, kY + dy, PointerAction::Up};
}

struct DragCase {
    std::string name;
    std::vector<InputEvent> then; // after the pointer went down, in the next frame
    bool visible;
    float horizontal, vertical;
    float centreX = kX, centreY = kY; // of the base, when visible
};

TEST(FloatingJoystickTest, AxesFollowTheDragFromWhereThePointerWentDown) {
    // The range past the dead zone is stretched to run from 0 to 1, so half the radius gives 0.35
    // / 0.85, about 0.41, and not 0.5.
    const float half = (0.5f - 0.15f) / (1.0f - 0.15f); // half the radius, past the dead zone
    // The dead zone is measured on the length of the drag: 0.1 on both axes is about 0.14 of the
    // radius, just under 0.15. Beyond the rim the base trails one radius behind the pointer, so a
    // drag of 3 radii to the left moves it by 2.
    const DragCase cases[] = {
        {"at the centre", {}, true, 0.0f, 0.0f},
        {"right to the rim", {Move(kRadius, 0)}, true, 1.0f, 0.0f},
        {"down to the rim", {Move(0, kRadius)}, true, 0.0f, -1.0f},
        {"up halfway", {Move(0, -kRadius / 2)}, true, 0.0f, half},
        {"inside the dead zone", {Move(kRadius * 0.1f, -kRadius * 0.1f)}, true, 0.0f, 0.0f},
        {"left beyond the rim: clamped, the base follows",
         {Move(-3 * kRadius, 0)},
         true,
         -1.0f,
         0.0f,
         kX - 2 * kRadius,
         kY},
        {"lifted at the rim", {Up(kRadius, 0)}, false, 0.0f, 0.0f},
        {"cancelled by the focus going", {Move(kRadius, 0), FocusEvent{false}}, false, 0.0f, 0.0f},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        InputWorld w;
        const InputState& began = w.Frame({Down()});
        ASSERT_TRUE(began.joystick.visible) << "appears where the pointer goes down";
        EXPECT_EQ(began.joystick.centreX, kX);
        for (const InputEvent& event : c.then)
            w.input.Push(event);
        const InputState& state = w.Frame();
        EXPECT_EQ(state.joystick.visible, c.visible);
        EXPECT_NEAR(state.Axis(InputAxis::Horizontal), c.horizontal, 1e-5f);
        EXPECT_NEAR(state.Axis(InputAxis::Vertical), c.vertical, 1e-5f);
        // The centre means nothing once the joystick is hidden.
        if (!c.visible) continue;
        EXPECT_NEAR(state.joystick.centreX, c.centreX, 1e-3f);
        EXPECT_NEAR(state.joystick.centreY, c.centreY, 1e-3f);
        EXPECT_EQ(state.joystick.radius, kRadius);
    }
}

TEST(FloatingJoystickTest, FollowsOnePointerAndLeavesAClaimedOneAlone) {
    InputWorld w;
    w.Frame({Down(1)});
    // The second finger ends one radius to the right and the first one radius down, so the
    // vertical -1 shows which of them is followed.
    const InputState& second = w.Frame({Down(2, 10, 10), Move(kRadius, 0, 2), Move(0, kRadius, 1)});
    EXPECT_NEAR(second.Axis(InputAxis::Vertical), -1.0f, 1e-5f) << "a second finger does not take it over";
    // Finger 2 is still down, but only a new press starts the joystick.
    w.Frame({Up(0, 0, 1)});
    EXPECT_FALSE(w.input.State().joystick.visible) << "a finger down already does not take it up";

    // A UI element takes the pointer in the frame it began: the joystick hides at once.
    w.Frame({Down(3)});
    ASSERT_TRUE(w.input.State().joystick.visible);
    // Takes effect without another Frame, so the state read next is already hidden.
    w.input.Claim(3);
    EXPECT_FALSE(w.input.State().joystick.visible);
    const InputState& dragged = w.Frame({Move(kRadius, 0, 3)});
    // Finger 2 was never lifted, so back() is needed to pick pointer 3, the latest to go down.
    EXPECT_TRUE(dragged.pointers.back().claimed);
    EXPECT_FALSE(dragged.joystick.visible);
    EXPECT_EQ(dragged.Axis(InputAxis::Horizontal), 0.0f);
}

TEST(FloatingJoystickTest, TheStrongestOfTheJoystickKeysAndStickWins) {
    // One source wins both axes; they are not mixed. In the tie, W alone would give vertical 1,
    // yet the result is the joystick's (1, 0). A stick's LeftY of 1 points down, hence -1, and
    // beats the joystick's 0.41 at half the radius.
    struct Case {
        std::string name;
        std::vector<InputEvent> events;
        float horizontal, vertical;
    } const cases[] = {
        {"a key over a joystick in its dead zone", {KeyEvent{Key::Left, true}, Move(2, 0)}, -1.0f, 0.0f},
        {"the joystick at the rim over a key: a tie", {KeyEvent{Key::W, true}, Move(kRadius, 0)}, 1.0f, 0.0f},
        {"a full stick over a joystick halfway",
         {GamepadStickEvent{0, GamepadStick::LeftY, 1.0f}, Move(kRadius / 2, 0)},
         0.0f,
         -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputWorld w;
        w.Frame({Down()});
        for (const InputEvent& event : c.events)
            w.input.Push(event);
        const InputState& state = w.Frame();
        EXPECT_NEAR(state.Axis(InputAxis::Horizontal), c.horizontal, 1e-5f);
        EXPECT_NEAR(state.Axis(InputAxis::Vertical), c.vertical, 1e-5f);
    }
}

TEST(FloatingJoystickTest, TheRadiusScalesWithTheWindowBySmallerRatio) {
    const JoystickSettings settings;
    EXPECT_FLOAT_EQ(JoystickScale(settings, {1280, 720}), 1.0f);
    EXPECT_FLOAT_EQ(JoystickScale(settings, {2560, 1080}), 1.5f);
    EXPECT_FLOAT_EQ(JoystickScale(settings, {640, 1440}), 0.5f);
    EXPECT_FLOAT_EQ(JoystickScale(settings, {0, 0}), 1.0f) << "a window of no size leaves the radius";
}

} // namespace
} // namespace rl::test
