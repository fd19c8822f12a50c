#pragma once
// The pause, as the player works it: the Pause button (Escape, a gamepad's start, the on-screen
// button) stops game time, and pressed again while the game is paused ends the game. Losing the
// window's focus pauses too (World::SetPaused(true) reaches this system's OnPause), so that a
// player who comes back finds the game where they left it, still paused.
//
// The pause stops time as one of several owners of the time scale (World::TimeScales(), under
// "pause"), so an advert or a screen that also freezes the game is neither cut short by the pause
// ending nor restarted by it. Quitting is World::Quit(0), whose OnApplicationQuit writes every
// model container's model to its file; the key-value store has written each value as it was set.
//
// The system reads the input as the frame starts: register it after the input system, whose
// OnFrameStart sets the frame's state. A press counts from the next frame, whose time is settled
// before any hook runs.

#include "engine/scene/engine_system.h"

#include <string>

namespace rl {

class IInput;

class PauseFlow final : public IEngineSystem {
public:
    // The name the pause asks World::TimeScales() under.
    static constexpr const char* kRequester = "pause";

    explicit PauseFlow(const IInput& input)
        : _input(input) {}

    std::string Name() const override { return "Pause"; }
    void OnFrameStart(World& world) override;
    void OnPause(World& world, bool paused) override;

    bool IsPaused() const { return _paused; }
    // Stops game time, logged "paused"; nothing when it is paused already.
    void Pause(World& world);
    // Lets game time run again as far as the other owners of the time scale allow, logged
    // "resumed"; nothing when it is not paused.
    void Resume(World& world);

private:
    const IInput& _input;
    bool _paused = false;
};

} // namespace rl
