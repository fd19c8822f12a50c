#pragma once
// SDL's events as input events (engine/input/input_event.h): the keyboard by scancode, the mouse's
// left button as pointer kMousePointerId, each finger as a pointer of its own, and game controllers,
// opened as they are plugged in (SDL reports those already there as plugged in once its game
// controllers start) and closed as they go. Typed text is a TextInput, and so are Backspace (each
// repeat too, as a held key deletes on) and Enter or the keypad's Enter. SDL stays behind this
// header.

#include "engine/input/input_event.h"
#include "platform/window.h"

#include <memory>
#include <vector>

union SDL_Event;

namespace rl {

class SdlInput {
public:
    // With `gamepads`, starts SDL's game controllers (a warning, and none, where they cannot start).
    explicit SdlInput(bool gamepads);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Adds what `event` means to `out`; `window` is the size of the window it came from (fingers
    // come in fractions of it).
    void Translate(const SDL_Event& event, WindowSize window, std::vector<InputEvent>& out);
    int GamepadCount() const;
    // Starts or stops SDL's text input (and with it a touch device's on-screen keyboard); nothing
    // where SDL's video is not running.
    static void SetTextInput(bool on);

private:
    struct Devices;
    std::unique_ptr<Devices> _devices;
};

} // namespace rl
