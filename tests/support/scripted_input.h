#pragma once
// The player's input as a test writes it, frame by frame: what the input system would read from the
// devices at the start of a frame, set by the test before it steps the world.

#include "platform/input.h"

#include <cstddef>

namespace rl::test {

class ScriptedInput final : public IInput {
public:
    const InputState& State() const override { return _state; }

    // The next frame's state: `button` went down since the previous one (and is held), every other
    // button is up.
    void Press(InputButton button) {
        _state = {};
        ButtonState& pressed = _state.buttons[static_cast<std::size_t>(button)];
        pressed.held = true;
        pressed.pressed = true;
    }
    // The next frame's state is exactly `state`.
    void Set(const InputState& state) { _state = state; }
    // Nothing down, nothing changed.
    void Clear() { _state = {}; }

private:
    InputState _state;
};

} // namespace rl::test
