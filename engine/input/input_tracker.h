#pragma once
// Builds one input state a frame from device events: keys held and their edges, pointers with
// their phases, gamepads, and the floating joystick, settled into the axes and buttons the game
// reads (platform/input.h). No device is touched here: the events come from SDL (sdl_input.h) or
// from a script, the same either way.
//
// The buttons: Pause is Escape, a gamepad's Start or Back; NextVehicle is Space, Tab or a
// gamepad's south face button. The axes are the strongest of the floating joystick, the arrow keys
// and WASD, and each gamepad's left stick (with a dead zone) and d-pad.
//
// Typing (InputState::text) is the frame's, in the order it came; none while the focus is away.
//
// Losing the focus cancels every pointer (PointerPhase::Cancelled) and lets go of every key and
// gamepad button: a window in the background hears nothing go up, so nothing may stay held. Until
// the focus comes back nothing goes down.

#include "engine/input/floating_joystick.h"
#include "engine/input/input_event.h"
#include "platform/input.h"
#include "platform/window.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <map>

namespace rl {

class InputTracker {
public:
    explicit InputTracker(const JoystickSettings& joystick = {});

    // Starts the next state from the last: the edges (pressed, released) are cleared, pointers
    // that ended or were cancelled go, the others are held.
    void BeginFrame();
    void Apply(const InputEvent& event);
    // Settles the axes and the joystick, its radius scaled to a window of `window`'s size
    // (JoystickScale; no size: not scaled).
    void EndFrame(WindowSize window);
    // The pointer is a UI element's until it ends; a joystick under it hides at once.
    void Claim(uint32_t pointerId);

    const InputState& State() const { return _state; }

    static constexpr float kStickDeadZone = 0.2f;

private:
    struct Gamepad {
        std::bitset<static_cast<std::size_t>(GamepadButton::Count)> held;
        glm::vec2 stick{0.0f}; // as the stick reports it: y is positive down
    };

    void Handle(const KeyEvent& event);
    void Handle(const PointerEvent& event);
    void Handle(const GamepadButtonEvent& event);
    void Handle(const GamepadStickEvent& event);
    void Handle(const GamepadRemovedEvent& event);
    void Handle(const FocusEvent& event);
    void Handle(const TextInput& event);
    void SettleButtons();
    glm::vec2 DeviceAxes() const;
    void SetAxes(glm::vec2 axes);

    InputState _state;
    std::map<int32_t, Gamepad> _gamepads;
    FloatingJoystick _joystick;
    glm::vec2 _deviceAxes{0.0f};
    bool _focused = true;
};

} // namespace rl
