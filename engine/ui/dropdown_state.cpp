/*
 * Pure rules for a dropdown's state, with no access to components: each click maps the old state
 * to the new one.
 */
#include "engine/ui/dropdown_state.h"

#include <algorithm>

namespace rl::ui {

int32_t ClampDropdownIndex(int32_t index, int32_t count) {
    // Has to come before the clamp, whose upper bound would otherwise fall below its lower one.
    if (count <= 0) return -1;
    return std::clamp(index, int32_t{0}, count - 1);
}

DropdownState DropdownAfterClick(DropdownState state, DropdownHit hit, int32_t option, int32_t count) {
    switch (hit) {
    case DropdownHit::Caption:
        state.open = !state.open && count > 0;
        break;
    case DropdownHit::Option:
        if (state.open && option >= 0 && option < count) state.selected = option;
        state.open = false;
        break;
    case DropdownHit::Outside:
        state.open = false;
        break;
    }
    return state;
}

} // namespace rl::ui
