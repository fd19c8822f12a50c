#pragma once
// Haptics without a device: it plays nothing and keeps the patterns it was asked for, so that tests
// can check what the game asks for.

#include "engine/scene/engine_system.h"
#include "platform/haptics.h"

#include <string>
#include <vector>

namespace rl {

class HeadlessHaptics final : public IEngineSystem, public IHaptics {
public:
    std::string Name() const override { return "Haptics"; }
    void Play(HapticPattern pattern) override { _played.push_back(pattern); }

    // Every pattern asked for, oldest first.
    const std::vector<HapticPattern>& Played() const { return _played; }

private:
    std::vector<HapticPattern> _played;
};

} // namespace rl
