#pragma once
// What a device did, in the input system's own terms: the SDL events of a window are turned into
// these (sdl_input.h), and a test or a bot pushes them itself (InputSystem::Push), so both drive
// the same state.

#include "platform/input.h"

#include <cstdint>
#include <variant>

namespace rl {

struct KeyEvent {
    Key key = Key::Space;
    bool down = false;
};

enum class PointerAction : uint8_t { Down, Move, Up };

struct PointerEvent {
    uint32_t id = kMousePointerId;
    float x = 0.0f; // window pixels
    float y = 0.0f;
    PointerAction action = PointerAction::Down;
};

enum class GamepadButton : uint8_t {
    South,
    East,
    West,
    North,
    Back,
    Start,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

enum class GamepadStick : uint8_t { LeftX, LeftY, Count };

// Several gamepads may be plugged in at once; each is told apart by `pad`.
struct GamepadButtonEvent {
    int32_t pad = 0;
    GamepadButton button = GamepadButton::South;
    bool down = false;
};

struct GamepadStickEvent {
    int32_t pad = 0;
    GamepadStick stick = GamepadStick::LeftX;
    float value = 0.0f; // -1 (left, up) to 1 (right, down), as the stick reports it
};

// Unplugged: whatever it held is let go.
struct GamepadRemovedEvent {
    int32_t pad = 0;
};

struct FocusEvent {
    bool gained = false;
};

// Typing (platform/input.h's TextInput) is an event as it is.
using InputEvent = std::variant<KeyEvent, PointerEvent, GamepadButtonEvent, GamepadStickEvent,
                                GamepadRemovedEvent, FocusEvent, TextInput>;

} // namespace rl
