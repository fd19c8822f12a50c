#pragma once
// What the player does, as one state per frame: the input system reads the devices at the start
// of the frame (OnFrameStart, docs/frame-order.md) and the state stays the same until the next,
// so every callback of a frame sees the same input. Keys, gamepads and on-screen buttons are
// mapped to the axes and buttons below by the input system; touches and the mouse are pointers,
// from which the game makes its floating joystick.

#include <array>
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

struct Pointer {
    uint32_t id = 0; // the same for one touch from Began to Ended
    float x = 0.0f;  // pixels from the left edge of the window
    float y = 0.0f;  // pixels from the top edge of the window
    PointerPhase phase = PointerPhase::Began;
};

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
    std::vector<TextInput> text;   // since the previous state, in the order typed

    float Axis(InputAxis axis) const { return axes[static_cast<std::size_t>(axis)]; }
    const ButtonState& Button(InputButton button) const { return buttons[static_cast<std::size_t>(button)]; }
};

class IInput {
public:
    virtual ~IInput() = default;

    virtual const InputState& State() const = 0;
};

} // namespace rl
