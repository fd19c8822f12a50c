// SDL's events as the input system reads them: keys by scancode, the mouse and fingers as pointers
// with ids of their own, and a gamepad plugged in, played and unplugged (SDL's virtual joystick,
// with no display needed).

#include "tests/engine/input/input_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace rl::test {
namespace {

// Feeds hand-made SDL events, and later the events of a virtual gamepad, to HandleSdlEvent and
// checks the state after a step. The small builders fill just the fields that a case needs in a
// zeroed event. The window size goes in with every event because finger positions arrive as
// fractions of the window and come out in its pixels. The text input and gamepad tests start an
// SDL subsystem of their own, skip if it can't start, and destroy the world before they shut it
// down.
constexpr WindowSize kWindow{800, 600};

// Only the scancode is filled in and the key symbol stays zero, so these tests pass only if keys
// are told apart by their place on the keyboard, not by layout.
SDL_Event KeyEvent(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = code;
    event.key.repeat = repeat;
    return event;
}

// SDL gives finger positions as fractions from 0 to 1. The touch device is the same for every
// finger, so only the finger id tells them apart.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 3;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// Here x and y are already window pixels, unlike a finger's. The last argument is the mouse's id,
// which SDL sets to SDL_TOUCH_MOUSEID when it makes mouse events out of a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

TEST(SdlInputTest, ScancodesBecomeOurKeys) {
    const struct {
        SDL_Scancode code;
        Key key;
    } cases[] = {
        {SDL_SCANCODE_A, Key::A},
        {SDL_SCANCODE_Z, Key::Z},
        {SDL_SCANCODE_1, Key::Digit1},
        {SDL_SCANCODE_0, Key::Digit0},
        {SDL_SCANCODE_RETURN, Key::Enter},
        {SDL_SCANCODE_SPACE, Key::Space},
        {SDL_SCANCODE_F1, Key::F1},
        {SDL_SCANCODE_F12, Key::F12},
        {SDL_SCANCODE_RIGHT, Key::Right},
        {SDL_SCANCODE_UP, Key::Up},
        {SDL_SCANCODE_LSHIFT, Key::LeftShift},
        {SDL_SCANCODE_RALT, Key::RightAlt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.code));
        InputWorld w;
        w.input.HandleSdlEvent(KeyEvent(c.code, true), kWindow);
        const InputState& state = w.Frame();
        EXPECT_TRUE(state.KeyHeld(c.key));
        // Exactly one key is down, so a scancode that also set a neighbouring key would be caught.
        EXPECT_EQ(state.keysHeld.count(), 1u);
        w.input.HandleSdlEvent(KeyEvent(c.code, false), kWindow);
        // Were the repeat taken as a fresh down, the key would end this frame held and stay so
        // with no further up to clear it.
        w.input.HandleSdlEvent(KeyEvent(c.code, true, true), kWindow); // a late repeat holds nothing
        EXPECT_TRUE(w.Frame().KeyReleased(c.key));
        EXPECT_EQ(state.keysHeld.count(), 0u);
    }
    InputWorld w;
    w.input.HandleSdlEvent(KeyEvent(SDL_SCANCODE_KP_5, true), kWindow);
    EXPECT_EQ(w.Frame().keysHeld.count(), 0u) << "a key we have no name for";
}

TEST(SdlInputTest, FingersArePointersWithIdsOfTheirOwnInWindowPixels) {
    InputWorld w;
    w.input.HandleSdlEvent(FingerEvent(SDL_FINGERDOWN, 0, 0.25f, 0.5f), kWindow);
    w.input.HandleSdlEvent(FingerEvent(SDL_FINGERDOWN, 1, 0.75f, 0.5f), kWindow);
    // SDL makes a mouse of a touch too; that is not a pointer of its own.
    w.input.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 200, 300, SDL_TOUCH_MOUSEID), kWindow);
    const InputState& state = w.Frame();
    ASSERT_EQ(state.pointers.size(), 2u);
    // The fractions times the 800 by 600 window: 0.25 * 800 = 200 and 0.5 * 600 = 300.
    EXPECT_EQ(state.pointers[0].x, 200.0f);
    EXPECT_EQ(state.pointers[0].y, 300.0f);
    EXPECT_EQ(state.pointers[1].x, 600.0f);
    // Copied out, because state is a reference and its list changes with the next frame.
    const uint32_t first = state.pointers[0].id, second = state.pointers[1].id;
    EXPECT_NE(first, kMousePointerId);
    EXPECT_NE(first, second);

    w.input.HandleSdlEvent(FingerEvent(SDL_FINGERMOTION, 1, 0.5f, 0.25f), kWindow);
    w.input.HandleSdlEvent(FingerEvent(SDL_FINGERUP, 0, 0.25f, 0.5f), kWindow);
    w.Frame();
    EXPECT_EQ(state.pointers[0].phase, PointerPhase::Ended);
    EXPECT_EQ(state.pointers[1].id, second);
    EXPECT_EQ(state.pointers[1].y, 150.0f);

    // SDL gives the next touch the lifted finger's number again; it is a new pointer.
    w.input.HandleSdlEvent(FingerEvent(SDL_FINGERDOWN, 0, 0.1f, 0.1f), kWindow);
    w.input.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 7, 8), kWindow);
    w.Frame();
    ASSERT_EQ(state.pointers.size(), 3u);
    const std::set<uint32_t> ids{state.pointers[0].id, state.pointers[1].id, state.pointers[2].id};
    // Ids are handed out one after another: the two fingers took first and first + 1, so the new
    // touch gets first + 2 even though SDL calls it finger 0 again. The lifted pointer left the
    // list after its one Ended frame.
    EXPECT_EQ(ids, (std::set<uint32_t>{second, first + 2, kMousePointerId}));
    EXPECT_EQ(state.pointers[2].x, 7.0f);
}

SDL_Event TextEvent(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The copy is bounded by the event's fixed array and ends in a NUL; a text too long for it
    // would be cut short.
    SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
    return event;
}

// Characters come only from SDL's text events, while Backspace and Enter come from key downs. A
// repeat deletes again but does not submit again, so a long press on Enter can't send twice.
TEST(SdlInputTest, TypedTextBackspaceAndEnterAreTheFramesText) {
    const struct {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<TextInput> text;
    } cases[] = {
        {"characters as composed",
         {TextEvent("4"), TextEvent("\xc3\xa9!")},
         {{TextInputKind::Characters, "4"}, {TextInputKind::Characters, "\xc3\xa9!"}}},
        {"Backspace, held on",
         {KeyEvent(SDL_SCANCODE_BACKSPACE, true), KeyEvent(SDL_SCANCODE_BACKSPACE, true, true),
          KeyEvent(SDL_SCANCODE_BACKSPACE, false)},
         {{TextInputKind::Backspace, {}}, {TextInputKind::Backspace, {}}}},
        {"Enter once, however long held",
         {KeyEvent(SDL_SCANCODE_RETURN, true), KeyEvent(SDL_SCANCODE_RETURN, true, true)},
         {{TextInputKind::Submit, {}}}},
        {"the keypad's Enter", {KeyEvent(SDL_SCANCODE_KP_ENTER, true)}, {{TextInputKind::Submit, {}}}},
        {"other keys are no text", {KeyEvent(SDL_SCANCODE_A, true), KeyEvent(SDL_SCANCODE_KP_5, true)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputWorld w;
        for (const SDL_Event& event : c.events)
            w.input.HandleSdlEvent(event, kWindow);
        const InputState& state = w.Frame();
        ASSERT_EQ(state.text.size(), c.text.size());
        for (std::size_t i = 0; i < c.text.size(); ++i) {
            EXPECT_EQ(state.text[i].kind, c.text[i].kind) << i;
            EXPECT_EQ(state.text[i].characters, c.text[i].characters) << i;
        }
        EXPECT_TRUE(w.Frame().text.empty()) << "one frame's";
    }
}

// SDL's text input (and a touch device's on-screen keyboard) is on only while asked for, under
// SDL's video driver that needs no display.
TEST(SdlInputTest, TextInputIsOnOnlyWhileSomeoneAsks) {
    // The hint has to be set before the video subsystem starts, which is when SDL picks its
    // driver.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    {
        InputWorld w;
        EXPECT_FALSE(SDL_IsTextInputActive()) << "SDL starts it by itself; the input system stops it";
        // Requests are counted: over these steps the count goes 1, 2, 1, 0, 0, 1, 0, and the input
        // is on while it is above zero. The spare stop at zero must not take it to -1, or the
        // start after it would only bring it back to 0 and leave the input off.
        const struct {
            bool start; // else a stop
            bool active;
        } steps[] = {
            {true, true},   {true, true}, {false, true},  {false, false},
            {false, false}, {true, true}, {false, false},
        };
        int step = 0;
        for (const auto& s : steps) {
            s.start ? w.input.StartTextInput() : w.input.StopTextInput();
            EXPECT_EQ(SDL_IsTextInputActive() == SDL_TRUE, s.active) << "step " << step;
            EXPECT_EQ(w.input.TextInputWanted(), s.active) << "step " << step;
            ++step;
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A gamepad as SDL reports it: pumped events handed over, a frame a step.
class VirtualGamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
        InputOptions options;
        options.gamepads = true;
        w = std::make_unique<InputWorld>(options);
    }
    // The world goes first, so that whatever the input system lets go of in its destructor happens
    // while SDL's subsystem is still running.
    void TearDown() override {
        w.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // Empties SDL's queue before stepping, so plugging in, unplugging and button changes made
    // since the last call all show in the state returned.
    const InputState& Frame() {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            w->input.HandleSdlEvent(event, kWindow);
        return w->Frame();
    }
    std::unique_ptr<InputWorld> w;
};

TEST_F(VirtualGamepadTest, APadPluggedInPlaysAndUnpluggedLetsGo) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // The test needs a handle of its own, since the calls that set virtual axes and buttons take
    // an open joystick.
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    Frame();
    EXPECT_EQ(w->input.GamepadCount(), 1);

    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
    // Makes SDL take up the values set above and turn them into events, which Frame then hands
    // over.
    SDL_JoystickUpdate();
    const InputState& state = Frame();
    // The lowest axis value must come out as exactly -1, the full range.
    EXPECT_EQ(state.Axis(InputAxis::Horizontal), -1.0f);
    EXPECT_TRUE(state.Button(InputButton::NextVehicle).pressed);
    EXPECT_TRUE(state.Button(InputButton::Pause).held);

    SDL_JoystickClose(pad);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    Frame();
    EXPECT_EQ(w->input.GamepadCount(), 0);
    // The test sends no button up and does not centre the stick, so the unplugging alone has to
    // undo both.
    EXPECT_TRUE(state.Button(InputButton::Pause).released);
    EXPECT_EQ(state.Axis(InputAxis::Horizontal), 0.0f);
}

} // namespace
} // namespace rl::test
