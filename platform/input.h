#pragma once
// What the player does, as one state per frame: the input system reads the devices at the start
// of the frame (OnFrameStart, docs/frame-order.md) and the state stays the same until the next,
// so every callback of a frame sees the same input. Keys, gamepads and on-screen buttons are
// mapped to the axes and buttons below by the input system; touches and the mouse are pointers.
//
// The axes are the floating joystick's: a pointer that goes down (and no UI element takes) makes
// the joystick appear under it, and dragging it sets the axes. The arrow keys (or WASD), a
// gamepad's left stick and its d-pad set the same axes; of all of them the strongest (the longest
// (horizontal, vertical) vector) wins each frame, the joystick on a tie, so that a key held while a
// finger rests near the joystick's centre still drives.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rl {

enum class InputAxis : uint8_t {
    Horizontal, // -1 (left) to 1 (right)
    Vertical,   // -1 (down) to 1 (up)
    Count,
};

enum class InputButton : uint8_t {
    NextVehicle, // switch to the next vehicle type owned
    Pause,       // pause the game, or back out of a screen
    Count,
};

// The keys of a keyboard by where they are (a US layout's names), whatever the layout prints on
// them: WASD steers from the same place on every keyboard.
enum class Key : uint8_t {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Digit0,
    Enter,
    Escape,
    Backspace,
    Tab,
    Space,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Right,
    Left,
    Down,
    Up,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Count,
};

struct ButtonState {
    bool held = false;     // down now
    bool pressed = false;  // went down since the previous state
    bool released = false; // went up since the previous state
};

enum class PointerPhase : uint8_t {
    Began,     // touched down (or the mouse button went down) since the previous state
    Held,      // still down, moved or not
    Ended,     // lifted since the previous state; gone from the next one
    Cancelled, // taken away by the system (the window lost focus); gone from the next state
};

// The mouse's left button is always this pointer; touches count up from 1 and are never given an
// id another touch of the run had.
inline constexpr uint32_t kMousePointerId = 0;

struct Pointer {
    uint32_t id = 0; // the same for one touch from Began to Ended
    float x = 0.0f;  // pixels from the left edge of the window
    float y = 0.0f;  // pixels from the top edge of the window
    PointerPhase phase = PointerPhase::Began;
    // Taken by a UI element (IInput::Claim): the floating joystick leaves it alone.
    bool claimed = false;

    bool IsDown() const { return phase == PointerPhase::Began || phase == PointerPhase::Held; }
};

// Where the floating joystick is, for the view that draws it: its base's centre and its knob, in
// window pixels like the pointers. Drawn only while `visible`.
struct JoystickView {
    bool visible = false;
    float centreX = 0.0f, centreY = 0.0f;
    float knobX = 0.0f, knobY = 0.0f;
    float radius = 0.0f; // how far the knob goes from the centre, in window pixels
};

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

// Typing, for the input field that has the keyboard: text as the system composed it (UTF-8, any
// characters; the field decides what it takes) and the keys that edit it.
enum class TextInputKind : uint8_t {
    Characters, // `characters` were typed
    Backspace,  // the character before the end is deleted
    Submit,     // Enter: the entry is done
};

struct TextInput {
    TextInputKind kind = TextInputKind::Characters;
    std::string characters; // for Characters
};

struct InputState {
    std::array<float, static_cast<std::size_t>(InputAxis::Count)> axes{};
    std::array<ButtonState, static_cast<std::size_t>(InputButton::Count)> buttons{};
    std::vector<Pointer> pointers; // those down since the previous state, in the order they touched down
    // Every key, for the debug menu and shortcuts: down now, went down, went up since the previous
    // state (a key tapped within one frame is pressed and released, not held).
    std::bitset<kKeyCount> keysHeld, keysPressed, keysReleased;
    JoystickView joystick;

    std::vector<TextInput> text; // since the previous state, in the order typed

    float Axis(InputAxis axis) const { return axes[static_cast<std::size_t>(axis)]; }
    const ButtonState& Button(InputButton button) const { return buttons[static_cast<std::size_t>(button)]; }
    bool KeyHeld(Key key) const { return keysHeld[static_cast<std::size_t>(key)]; }
    bool KeyPressed(Key key) const { return keysPressed[static_cast<std::size_t>(key)]; }
    bool KeyReleased(Key key) const { return keysReleased[static_cast<std::size_t>(key)]; }
};

class IInput {
public:
    virtual ~IInput() = default;

    virtual const InputState& State() const = 0;
    // A UI element that a pointer went down on takes it, in the frame it began (the UI runs before
    // whatever else reads pointers): from then until it ends the pointer is `claimed`, and the
    // floating joystick, which appears under every pointer that begins, lets it go at once, axes and
    // all, as if it had never appeared. An unknown id is ignored.
    virtual void Claim(uint32_t pointerId) = 0;
    // Typed characters reach `text` only while someone asks for them (a UI field being edited): on
    // a touch device asking brings up the on-screen keyboard, which must not cover the game
    // otherwise. Each StartTextInput is matched by one StopTextInput; typing stays on while any is
    // unmatched. Backspace and Enter reach `text` either way.
    virtual void StartTextInput() = 0;
    virtual void StopTextInput() = 0;
};

} // namespace rl
