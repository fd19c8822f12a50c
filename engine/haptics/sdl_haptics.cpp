/*
 * Turns haptic patterns into rumble through SDL's game controller API. Play and OnFrameStart both
 * end in Rumble, which takes the due pulses from the player and sends them to the open controller.
 * Both go by _now, which OnFrameStart sets from the world's unscaled time, so time scaling does
 * not stretch a pattern.
 */
#include "engine/haptics/sdl_haptics.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace rl {
namespace {

constexpr double kLookEverySeconds = 1.0;

// Clamped first, since a strength above 1 would wrap in 16 bits; 0.5 gives 32767.5, rounded to
// 32768.
Uint16 MotorStrength(float strength) {
    return static_cast<Uint16>(std::lround(std::clamp(strength, 0.0f, 1.0f) * 65535.0f));
}

} // namespace

struct SdlHaptics::Gamepad {
    SDL_GameController* controller = nullptr;
};

SdlHaptics::SdlHaptics()
    : _gamepad(std::make_unique<Gamepad>()) {
    _available = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!_available)
        log::Warning(nullptr, "Gamepads cannot be used ({}); there is no rumble.", SDL_GetError());
    else
        LookForGamepad();
}

// The controller is closed while its subsystem still runs; when the subsystem never started there
// is nothing to give back.
SdlHaptics::~SdlHaptics() {
    if (!_available) return;
    if (_gamepad->controller) SDL_GameControllerClose(_gamepad->controller);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlHaptics::HasGamepad() const {
    return _gamepad->controller != nullptr;
}

void SdlHaptics::Play(HapticPattern pattern) {
    _player.Play(pattern, _now);
    Rumble();
}

void SdlHaptics::OnFrameStart(World& world) {
    _now = world.Time().unscaledTime;
    if (_available && _now >= _nextLook) {
        _nextLook = _now + kLookEverySeconds;
        LookForGamepad();
    }
    Rumble();
}

void SdlHaptics::Rumble() {
    // Due is drained even without a controller, so missed pulses are dropped rather than played
    // once one is plugged in. kSuccess played at 10.0 sends 50 ms at once and 80 ms on the first
    // frame at or after 10.12.
    for (const HapticPulse& pulse : _player.Due(_now))
        if (_gamepad->controller)
            SDL_GameControllerRumble(_gamepad->controller, MotorStrength(pulse.low),
                                     MotorStrength(pulse.high),
                                     static_cast<Uint32>(std::lround(pulse.seconds * 1000.0)));
}

void SdlHaptics::LookForGamepad() {
    if (_gamepad->controller && SDL_GameControllerGetAttached(_gamepad->controller)) return;
    if (_gamepad->controller) {
        log::Info(nullptr, "The gamepad was unplugged; no rumble until another is found.");
        SDL_GameControllerClose(_gamepad->controller);
        _gamepad->controller = nullptr;
    }
    // Without the window's event loop nothing else tells SDL of devices plugged in.
    SDL_JoystickUpdate();
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (!SDL_IsGameController(index)) continue;
        // One that fails to open is passed over for the next index.
        if ((_gamepad->controller = SDL_GameControllerOpen(index))) {
            log::Info(nullptr, "Rumble goes to the gamepad \"{}\".",
                      SDL_GameControllerName(_gamepad->controller));
            return;
        }
    }
}

} // namespace rl
