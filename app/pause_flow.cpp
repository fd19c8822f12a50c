/*
 * Turns the Pause button and the window's pause notices into a zero time scale request; _paused
 * tells whether that request stands, and Pause and Resume change the two together.
 */
#include "app/pause_flow.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "platform/input.h"

namespace rl {

void PauseFlow::OnFrameStart(World& world) {
    if (!_input.State().Button(InputButton::Pause).pressed || world.HasQuit()) return;
    // Returning here makes one press do one thing: quitting takes another press in a later frame.
    if (!_paused) {
        Pause(world);
        return;
    }
    log::Info(nullptr, "[Pause system] Pause pressed while paused: quitting");
    world.Quit(0);
}

void PauseFlow::OnPause(World& world, bool paused) {
    // Coming back to the window leaves the game paused: the player resumes it when ready.
    if (paused) Pause(world);
}

void PauseFlow::Pause(World& world) {
    if (_paused) return;
    _paused = true;
    world.TimeScales().Request(kRequester, 0.0);
    log::Info(nullptr, "[Pause system] paused");
}

void PauseFlow::Resume(World& world) {
    if (!_paused) return;
    _paused = false;
    world.TimeScales().Remove(kRequester);
    log::Info(nullptr, "[Pause system] resumed");
}

} // namespace rl
