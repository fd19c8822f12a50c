/*
 * Events wait in one queue, whichever source they come from, until the frame starts; they are then
 * applied in arrival order between the tracker's BeginFrame and EndFrame. The state therefore
 * holds still for the rest of the frame, except where a claim changes it.
 */
#include "engine/input/input_system.h"

#include "engine/input/sdl_input.h"
#include "engine/scene/world.h"
#include "platform/window.h"

namespace rl {

InputSystem::InputSystem(const InputOptions& options)
    : _tracker(options.joystick)
    , _sdl(std::make_unique<SdlInput>(options.gamepads)) {
    _sdl->SetTextInput(false);
}

InputSystem::~InputSystem() = default;

void InputSystem::OnFrameStart(World& world) {
    _tracker.BeginFrame();
    for (const InputEvent& event : _pending)
        _tracker.Apply(event);
    _pending.clear();
    const IWindow* window = world.FindSystem<IWindow>();
    _tracker.EndFrame(window ? window->Size() : WindowSize{});
}

void InputSystem::Claim(uint32_t pointerId) {
    _tracker.Claim(pointerId);
}

void InputSystem::StartTextInput() {
    if (++_textInputRequests == 1) _sdl->SetTextInput(true);
}

void InputSystem::StopTextInput() {
    // Requests nest: after two starts, the first stop leaves the count at 1 and typing on. A stop
    // too many is dropped, so the count cannot go below 0 and swallow a later start.
    if (_textInputRequests == 0) return;
    if (--_textInputRequests == 0) _sdl->SetTextInput(false);
}

void InputSystem::Push(const InputEvent& event) {
    _pending.push_back(event);
}

void InputSystem::HandleSdlEvent(const SDL_Event& event, WindowSize window) {
    _sdl->Translate(event, window, _pending);
}

int InputSystem::GamepadCount() const {
    return _sdl->GamepadCount();
}

} // namespace rl
