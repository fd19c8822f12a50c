#pragma once
// The input system of a test: axes and buttons as the test sets them, one state a frame as the
// window's keyboard gives them.

#include "engine/scene/engine_system.h"
#include "platform/input.h"

#include <cstddef>
#include <string>

namespace rl::test {

class ScriptedInput final : public IEngineSystem, public IInput {
public:
    std::string Name() const override { return "ScriptedInput"; }
    const InputState& State() const override { return state; }
    void Hold(float x, float y) {
        state.axes[static_cast<std::size_t>(InputAxis::Horizontal)] = x;
        state.axes[static_cast<std::size_t>(InputAxis::Vertical)] = y;
    }
    // `pressed` only in the frame the key went down; `held` for as long as it is down.
    void SetButton(InputButton button, bool held, bool pressed) {
        ButtonState& b = state.buttons[static_cast<std::size_t>(button)];
        b.held = held;
        b.pressed = pressed;
    }
    InputState state;
};

} // namespace rl::test
