/*
 * Computes the next states of a toggle group on plain vectors, one entry for each toggle; settling
 * reuses the request rule by asking for the first toggle that is already on.
 */
#include "engine/ui/toggle_group_rules.h"

#include <algorithm>

namespace rl::ui {

std::vector<bool> ApplyToggleRequest(std::vector<bool> states, std::size_t index, bool on, bool allowNone) {
    if (index >= states.size()) return states;
    if (!on) {
        // For {on, off} and index 0 the count 1 is not above 1, so no other is on and switching
        // off needs allowNone.
        const bool othersOn = std::count(states.begin(), states.end(), true) > (states[index] ? 1 : 0);
        if (allowNone || othersOn) states[index] = false;
        return states;
    }
    std::fill(states.begin(), states.end(), false);
    states[index] = true;
    return states;
}

std::vector<bool> SettleToggleGroup(std::vector<bool> states, bool allowNone) {
    const auto firstOn =
        static_cast<std::size_t>(std::find(states.begin(), states.end(), true) - states.begin());
    if (firstOn < states.size()) return ApplyToggleRequest(std::move(states), firstOn, true, allowNone);
    if (!allowNone && !states.empty()) states.front() = true;
    return states;
}

} // namespace rl::ui
