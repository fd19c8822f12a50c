#pragma once
// The input system of a test that sets the whole state itself: axes and buttons as the test sets
// them. A test of how events become the state pushes them into an InputSystem instead
// (engine/input/input_system.h).

#include "engine/scene/engine_system.h"
#include "platform/input.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace rl::test {

class ScriptedInput final : public IEngineSystem, public IInput {
public:
    std::string Name() const override { return "ScriptedInput"; }
    const InputState& State() const override { return state; }
    void Claim(uint32_t pointerId) override {
        for (Pointer& pointer : state.pointers)
            if (pointer.id == pointerId) pointer.claimed = true;
    }
    // Counted, as the input system counts them: typing is wanted while the count is above 0.
    void StartTextInput() override { ++textInputRequests; }
    void StopTextInput() override { --textInputRequests; }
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
    // The next frame's state: `button` went down since the previous one (and is held), every other
    // button is up and the axes are at rest.
    void Press(InputButton button) {
        state = {};
        SetButton(button, true, true);
    }
    // The next frame's state is exactly `next`.
    void Set(const InputState& next) { state = next; }
    // Nothing down, nothing changed.
    void Clear() { state = {}; }
    InputState state;
    int textInputRequests = 0;
};

} // namespace rl::test
