#pragma once
// Haptics (platform/haptics.h) as rumble on the first game controller SDL finds: looked for as the
// system starts and then once a second while there is none, so one plugged in later is found, and
// let go when it is unplugged. Without one every pattern is a no-op. SDL stays behind this header.

#include "engine/haptics/haptic_patterns.h"
#include "engine/scene/engine_system.h"

#include <memory>
#include <string>

namespace rl {

class SdlHaptics final : public IEngineSystem, public IHaptics {
public:
    SdlHaptics();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    std::string Name() const override { return "Haptics"; }
    // Starts the pattern's first pulse at once, the others as their time comes.
    void Play(HapticPattern pattern) override;
    // Looks for a controller when due, and starts the pulses whose time has come.
    void OnFrameStart(World& world) override;

    bool HasGamepad() const;

private:
    struct Gamepad;

    void Rumble();
    void LookForGamepad();

    std::unique_ptr<Gamepad> _gamepad;
    HapticPlayer _player;
    bool _available = false; // SDL's game controller subsystem started
    double _now = 0.0;       // real time, as of this frame
    double _nextLook = 0.0;
};

} // namespace rl
