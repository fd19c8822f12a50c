#pragma once
// The input system (platform/input.h): one state a frame, built as the frame starts from the
// events since the previous one (engine/input/input_tracker.h says what becomes what).
//
// Its events come from two sources, the same to it: the desktop window hands over its SDL events
// (HandleSdlEvent, from the window's OnFrameStart, so register this system after the window), and
// a test or a bot pushes events of its own (Push). An input system made without gamepads and fed
// only by Push is the headless one; nothing of SDL runs in it.

#include "engine/input/floating_joystick.h"
#include "engine/input/input_event.h"
#include "engine/input/input_tracker.h"
#include "engine/scene/engine_system.h"
#include "platform/input.h"
#include "platform/window.h"

#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace rl {

class SdlInput;

struct InputOptions {
    bool gamepads = false; // open SDL's game controllers, and those plugged in later
    JoystickSettings joystick;
};

class InputSystem final : public IEngineSystem, public IInput {
public:
    explicit InputSystem(const InputOptions& options = {});
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    std::string Name() const override { return "Input"; }
    // Applies the events since the previous frame; the joystick's radius is scaled to the world's
    // window (IWindow), or left as it is without one.
    void OnFrameStart(World& world) override;

    const InputState& State() const override { return _tracker.State(); }
    void Claim(uint32_t pointerId) override;
    // SDL's text input follows at once, where SDL's video runs (a window's); SDL starts it on by
    // itself, so the system turns it off as it is made.
    void StartTextInput() override;
    void StopTextInput() override;
    bool TextInputWanted() const { return _textInputRequests > 0; }

    // Counts from the next frame's state, in the order pushed.
    void Push(const InputEvent& event);
    // The same for an event of SDL's, from a window of `window`'s size.
    void HandleSdlEvent(const SDL_Event& event, WindowSize window);
    int GamepadCount() const;

private:
    InputTracker _tracker;
    std::vector<InputEvent> _pending;
    std::unique_ptr<SdlInput> _sdl;
    int _textInputRequests = 0;
};

} // namespace rl
