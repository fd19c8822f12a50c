/*
 * Translate turns one SDL event into none, one or two input events, appended to the caller's list,
 * and drops what has no counterpart. Keys, text and the mouse need only the event itself; touches
 * and controllers also go through Devices, which remembers the id given to each finger that is
 * down and the handle of each open controller. A down or added event makes such an entry, and the
 * matching up or removed event ends it.
 */
#include "engine/input/sdl_input.h"

#include "engine/core/log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace rl {
namespace {

// The runs hold 26 letters, 10 digits, 5 keys from Return to Space, 12 function keys and 4 arrows,
// 57 in all, so the first modifier must have the value 57. A key added to the enum before it stops
// the build here; a mere reordering does not.
static_assert(static_cast<int>(Key::LeftShift) == 26 + 10 + 5 + 12 + 4,
              "the runs below cover the keys before the modifiers");

std::optional<Key> KeyOf(SDL_Scancode code) {
    // SDL numbers these runs in our order.
    const std::pair<SDL_Scancode, SDL_Scancode> runs[] = {
        {SDL_SCANCODE_A, SDL_SCANCODE_Z},          {SDL_SCANCODE_1, SDL_SCANCODE_0},
        {SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE}, {SDL_SCANCODE_F1, SDL_SCANCODE_F12},
        {SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP},
    };
    // The Key value at which the current run starts. For F2 the three runs before it add up to 26
    // + 10 + 5 = 41, and F2 lies 1 past F1, which gives 42.
    int first = 0;
    for (const auto& [from, to] : runs) {
        if (code >= from && code <= to) return static_cast<Key>(first + (code - from));
        first += to - from + 1;
    }
    switch (code) {
    case SDL_SCANCODE_LSHIFT:
        return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
        return Key::LeftControl;
    case SDL_SCANCODE_RCTRL:
        return Key::RightControl;
    case SDL_SCANCODE_LALT:
        return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
        return Key::RightAlt;
    default:
        return std::nullopt;
    }
}

// Buttons with no case here, such as the shoulders, give nullopt, and Translate drops them.
std::optional<GamepadButton> GamepadButtonOf(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return GamepadButton::South;
    case SDL_CONTROLLER_BUTTON_B:
        return GamepadButton::East;
    case SDL_CONTROLLER_BUTTON_X:
        return GamepadButton::West;
    case SDL_CONTROLLER_BUTTON_Y:
        return GamepadButton::North;
    case SDL_CONTROLLER_BUTTON_BACK:
        return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
        return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return GamepadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return GamepadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return GamepadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return GamepadButton::DpadRight;
    default:
        return std::nullopt;
    }
}

float StickValue(Sint16 value) {
    // A Sint16 reaches one further down than up: -32768 / 32767 falls just below -1 and is raised
    // to it, while 32767 gives exactly 1.
    return std::max(-1.0f, float(value) / 32767.0f);
}

} // namespace

struct SdlInput::Devices {
    bool gamepads = false; // SDL's game controller subsystem started
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    // The pointer id of each finger down: SDL's ids are the device's and come again.
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, uint32_t> fingers;
    uint32_t lastTouchId = kMousePointerId;

    void Added(int deviceIndex) {
        SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
        if (!controller) {
            log::Warning(nullptr, "A gamepad was plugged in but cannot be opened: {}", SDL_GetError());
            return;
        }
        // An added event gives a device index, which can shift as devices come and go, while later
        // events name the instance id, so the map is keyed by that.
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (!controllers.emplace(id, controller).second) {
            // SDL counts the opens of a controller, so this close undoes only the second one and
            // the first stays usable.
            SDL_GameControllerClose(controller); // told twice: opened once already
            return;
        }
        log::Info(nullptr, "The gamepad \"{}\" plays.", SDL_GameControllerName(controller));
    }

    void Removed(SDL_JoystickID id) {
        const auto it = controllers.find(id);
        if (it == controllers.end()) return;
        // The name is read before the close, after which the controller's pointer is no longer
        // valid.
        log::Info(nullptr, "The gamepad \"{}\" was unplugged.", SDL_GameControllerName(it->second));
        SDL_GameControllerClose(it->second);
        controllers.erase(it);
    }

    uint32_t NewTouchId() {
        // The count starts at the mouse's id and wraps past the largest uint32_t; stepping over
        // that id keeps a touch from being taken for the mouse.
        if (++lastTouchId == kMousePointerId) ++lastTouchId;
        return lastTouchId;
    }
};

SdlInput::SdlInput(bool gamepads)
    : _devices(std::make_unique<Devices>()) {
    if (!gamepads) return;
    // Stays false when the subsystem cannot start, and the destructor then has nothing to close or
    // quit.
    _devices->gamepads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!_devices->gamepads) log::Warning(nullptr, "Gamepads cannot be used ({}).", SDL_GetError());
}

SdlInput::~SdlInput() {
    if (!_devices->gamepads) return;
    // Controllers are closed while their subsystem still runs; quitting it comes last.
    for (const auto& [id, controller] : _devices->controllers)
        SDL_GameControllerClose(controller);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int SdlInput::GamepadCount() const {
    return int(_devices->controllers.size());
}

void SdlInput::SetTextInput(bool on) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    on ? SDL_StartTextInput() : SDL_StopTextInput();
}

void SdlInput::Translate(const SDL_Event& event, WindowSize window, std::vector<InputEvent>& out) {
    Devices& devices = *_devices;
    switch (event.type) {
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.push_back(FocusEvent{false});
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) out.push_back(FocusEvent{true});
        break;
    case SDL_TEXTINPUT:
        out.push_back(TextInput{TextInputKind::Characters, event.text.text});
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (event.type == SDL_KEYDOWN) {
            const SDL_Scancode code = event.key.keysym.scancode;
            // Done before the repeat check below, which would drop a held Backspace. Return gives
            // a Submit and then a KeyEvent; the keypad's Enter gives only the Submit, as KeyOf has
            // no key for it.
            if (code == SDL_SCANCODE_BACKSPACE) out.push_back(TextInput{TextInputKind::Backspace, {}});
            if ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) && !event.key.repeat)
                out.push_back(TextInput{TextInputKind::Submit, {}});
        }
        if (event.key.repeat) break;
        if (const std::optional<Key> key = KeyOf(event.key.keysym.scancode))
            out.push_back(KeyEvent{*key, event.type == SDL_KEYDOWN});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL also makes mouse events of touches; the fingers are pointers of their own.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
        out.push_back(
            PointerEvent{kMousePointerId, float(event.button.x), float(event.button.y),
                         event.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up});
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        out.push_back(
            PointerEvent{kMousePointerId, float(event.motion.x), float(event.motion.y), PointerAction::Move});
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const auto finger = std::make_pair(event.tfinger.touchId, event.tfinger.fingerId);
        const auto known = devices.fingers.find(finger);
        uint32_t id = 0;
        PointerAction action = PointerAction::Move;
        if (event.type == SDL_FINGERDOWN) {
            // A finger SDL says is down again without having gone up is a new touch all the same.
            id = devices.fingers[finger] = devices.NewTouchId();
            action = PointerAction::Down;
        } else {
            // A move or an up of a finger with no id on record has no pointer to act on.
            if (known == devices.fingers.end()) break;
            id = known->second;
            if (event.type == SDL_FINGERUP) {
                action = PointerAction::Up;
                devices.fingers.erase(known);
            }
        }
        // A finger at 0.25 across a window 800 wide comes out at x = 200.
        out.push_back(PointerEvent{id, event.tfinger.x * float(window.width),
                                   event.tfinger.y * float(window.height), action});
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        devices.Added(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        devices.Removed(event.cdevice.which);
        // Makes the tracker forget the pad, so that a button held as it was unplugged does not
        // stay down.
        out.push_back(GamepadRemovedEvent{event.cdevice.which});
        break;
    case SDL_CONTROLLERAXISMOTION:
        // The right stick and the triggers arrive as axis events too, and are dropped.
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            out.push_back(GamepadStickEvent{
                event.caxis.which,
                event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? GamepadStick::LeftX : GamepadStick::LeftY,
                StickValue(event.caxis.value)});
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (const std::optional<GamepadButton> button = GamepadButtonOf(event.cbutton.button))
            out.push_back(
                GamepadButtonEvent{event.cbutton.which, *button, event.type == SDL_CONTROLLERBUTTONDOWN});
        break;
    default:
        break;
    }
}

} // namespace rl
