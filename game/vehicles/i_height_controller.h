#pragma once
// The height move of a vehicle type (the truck rises, the wheels grow, the motorcycle rears up):
// one number set from the player's input that each type turns into its own motion.
//
// Writes to Height are ignored while the controller is disabled, and HeightChanged is raised only
// when the stored height really changes. Its argument is the controller that raised it.

#include "game/frame/listener_list.h"

namespace rl {

class IHeightController {
public:
    using HeightChangedEvent = ListenerList<IHeightController&>;

    virtual ~IHeightController() = default;

    virtual float Height() const = 0;
    virtual void SetHeight(float height) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual HeightChangedEvent& HeightChanged() = 0;
};

} // namespace rl
