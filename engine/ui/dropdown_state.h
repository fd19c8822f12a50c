#pragma once
// What a click does to a dropdown: the caption opens the list (or closes it again), an option
// selects it and closes the list, a click anywhere else closes it.

#include <cstdint>

namespace rl::ui {

// The selected index within a dropdown of `count` options: clamped to them, -1 when there are none.
int32_t ClampDropdownIndex(int32_t index, int32_t count);

enum class DropdownHit : uint8_t { Caption, Option, Outside };

struct DropdownState {
    bool open = false;
    int32_t selected = -1;
};

// `option` is the index of the option clicked (only for DropdownHit::Option). An option is only
// there to click while the list is open.
DropdownState DropdownAfterClick(DropdownState state, DropdownHit hit, int32_t option, int32_t count);

} // namespace rl::ui
