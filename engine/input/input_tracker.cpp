/*
 * Turns events into one InputState that is carried from frame to frame and edited in place.
 * BeginFrame clears what lasts a single frame, Apply takes the events one by one, and EndFrame
 * works out the axes once keys, sticks and pointers are final, so the calls must come in that
 * order. Claim comes after them and corrects the finished state. Without the focus presses are
 * refused, while key and gamepad releases still pass.
 */
#include "engine/input/input_tracker.h"

#include "engine/input/axes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace rl {
namespace {

// The keys and gamepad buttons behind each button.
struct ButtonSources {
    InputButton button;
    std::initializer_list<Key> keys;
    std::initializer_list<GamepadButton> gamepad;
};
const ButtonSources kButtonSources[] = {
    {InputButton::NextVehicle, {Key::Space, Key::Tab}, {GamepadButton::South}},
    {InputButton::Pause, {Key::Escape}, {GamepadButton::Start, GamepadButton::Back}},
};

// Sets `held`, with the edge it makes since the previous state.
void Settle(bool down, bool& held, bool& pressed, bool& released) {
    // The edges are set here but not cleared, so a down and an up within one frame leave held
    // false with both pressed and released true. A repeated down finds held already true and makes
    // no second edge.
    if (down && !held) pressed = true;
    if (!down && held) released = true;
    held = down;
}

// Opposite directions held together cancel out: 1 - 1 = 0.
float Direction(bool negative, bool positive) {
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

} // namespace

InputTracker::InputTracker(const JoystickSettings& joystick) {
    _joystick.settings = joystick;
}

void InputTracker::BeginFrame() {
    for (ButtonState& button : _state.buttons)
        button.pressed = button.released = false;
    _state.keysPressed.reset();
    _state.keysReleased.reset();
    _state.text.clear();
    // Ended pointers must go before the phases are rewritten, or they would come back as Held. For
    // the rest only the phase changes, so a claim lasts as long as its pointer.
    std::erase_if(_state.pointers, [](const Pointer& p) { return !p.IsDown(); });
    for (Pointer& pointer : _state.pointers)
        pointer.phase = PointerPhase::Held;
}

void InputTracker::Apply(const InputEvent& event) {
    std::visit([this](const auto& e) { Handle(e); }, event);
    // After each event, not once a frame: Escape going down and up between two frames would
    // otherwise look unpressed both times, and the Pause press would be lost.
    SettleButtons();
}

void InputTracker::Handle(const KeyEvent& event) {
    // Only downs need the focus: the releases sent through here when it is lost arrive with
    // _focused already false.
    if (event.down && !_focused) return;
    const auto index = static_cast<std::size_t>(event.key);
    if (index >= kKeyCount) return;
    bool held = _state.keysHeld[index], pressed = _state.keysPressed[index],
         released = _state.keysReleased[index];
    Settle(event.down, held, pressed, released);
    _state.keysHeld[index] = held;
    _state.keysPressed[index] = pressed;
    _state.keysReleased[index] = released;
}

void InputTracker::Handle(const PointerEvent& event) {
    const auto it = std::find_if(_state.pointers.begin(), _state.pointers.end(),
                                 [&](const Pointer& p) { return p.id == event.id; });
    if (event.action == PointerAction::Down) {
        // An id still in the state (a mouse button pressed again in the frame it was let go) keeps
        // its one entry, so that an id always means one pointer.
        if (_focused && it == _state.pointers.end())
            _state.pointers.push_back({event.id, event.x, event.y, PointerPhase::Began});
        return;
    }
    // A late up cannot turn a Cancelled pointer into an Ended one, and a mouse moving with no
    // button down makes no pointer.
    if (it == _state.pointers.end() || !it->IsDown()) return;
    it->x = event.x;
    it->y = event.y;
    if (event.action == PointerAction::Up) it->phase = PointerPhase::Ended;
}

void InputTracker::Handle(const GamepadButtonEvent& event) {
    const auto index = static_cast<std::size_t>(event.button);
    if (index >= static_cast<std::size_t>(GamepadButton::Count) || (event.down && !_focused)) return;
    _gamepads[event.pad].held[index] = event.down;
}

void InputTracker::Handle(const GamepadStickEvent& event) {
    if (!_focused) return;
    glm::vec2& stick = _gamepads[event.pad].stick;
    // A value that is no number (a broken driver, a bad script) would spread to every axis.
    (event.stick == GamepadStick::LeftX ? stick.x : stick.y) =
        std::isfinite(event.value) ? std::clamp(event.value, -1.0f, 1.0f) : 0.0f;
}

void InputTracker::Handle(const GamepadRemovedEvent& event) {
    _gamepads.erase(event.pad);
}

void InputTracker::Handle(const FocusEvent& event) {
    _focused = event.gained;
    if (_focused) return;
    for (Pointer& pointer : _state.pointers)
        if (pointer.IsDown()) pointer.phase = PointerPhase::Cancelled;
    // Each held key is let go through Handle so that it leaves a released edge; the buttons follow
    // when Apply settles them.
    for (std::size_t key = 0; key < kKeyCount; ++key)
        if (_state.keysHeld[key]) Handle(KeyEvent{static_cast<Key>(key), false});
    for (auto& [pad, gamepad] : _gamepads)
        gamepad = {};
}

void InputTracker::Handle(const TextInput& event) {
    if (_focused) _state.text.push_back(event);
}

void InputTracker::SettleButtons() {
    for (const ButtonSources& sources : kButtonSources) {
        // A button's sources are merged before its edge is taken: pressing Tab while Space is held
        // makes no second press, and the release comes when the last of them goes up.
        bool down = std::any_of(sources.keys.begin(), sources.keys.end(),
                                [&](Key key) { return _state.KeyHeld(key); });
        for (const auto& [pad, gamepad] : _gamepads)
            for (GamepadButton button : sources.gamepad)
                down = down || gamepad.held[static_cast<std::size_t>(button)];
        ButtonState& state = _state.buttons[static_cast<std::size_t>(sources.button)];
        Settle(down, state.held, state.pressed, state.released);
    }
}

glm::vec2 InputTracker::DeviceAxes() const {
    const InputState& s = _state;
    glm::vec2 axes(
        Direction(s.KeyHeld(Key::Left) || s.KeyHeld(Key::A), s.KeyHeld(Key::Right) || s.KeyHeld(Key::D)),
        Direction(s.KeyHeld(Key::Down) || s.KeyHeld(Key::S), s.KeyHeld(Key::Up) || s.KeyHeld(Key::W)));
    for (const auto& entry : _gamepads) {
        // Not a structured binding: clang before 16 cannot capture one in a lambda.
        const auto& gamepad = entry.second;
        const auto held = [&](GamepadButton button) {
            return gamepad.held[static_cast<std::size_t>(button)];
        };
        const glm::vec2 dpad(Direction(held(GamepadButton::DpadLeft), held(GamepadButton::DpadRight)),
                             Direction(held(GamepadButton::DpadDown), held(GamepadButton::DpadUp)));
        // The stick's y is flipped so that up is positive, as it is for the keys and the d-pad.
        const glm::vec2 stick = DeadZoned({gamepad.stick.x, -gamepad.stick.y}, kStickDeadZone);
        axes = Strongest(Strongest(axes, dpad), stick);
    }
    return axes;
}

void InputTracker::SetAxes(glm::vec2 axes) {
    _state.axes[static_cast<std::size_t>(InputAxis::Horizontal)] = axes.x;
    _state.axes[static_cast<std::size_t>(InputAxis::Vertical)] = axes.y;
    _state.joystick = _joystick.view;
}

void InputTracker::EndFrame(WindowSize window) {
    // Kept apart from the joystick's share so that Claim can fall back on it later in the frame.
    _deviceAxes = DeviceAxes();
    UpdateJoystick(_joystick, _state.pointers, JoystickScale(_joystick.settings, window));
    SetAxes(Strongest(JoystickAxes(_joystick), _deviceAxes));
}

void InputTracker::Claim(uint32_t pointerId) {
    for (Pointer& pointer : _state.pointers)
        if (pointer.id == pointerId) pointer.claimed = true;
    if (_joystick.pointer != pointerId) return;
    HideJoystick(_joystick);
    // Must follow HideJoystick, as SetAxes also copies the joystick's view into the state. Later
    // readers in the frame then get the keys and pads alone.
    SetAxes(_deviceAxes);
}

} // namespace rl
