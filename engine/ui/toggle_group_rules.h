#pragma once
// The rule of a toggle group: at most one of its toggles is on; turning one on turns the others
// off, and unless the group allows none, the one that is on cannot be turned off by itself.

#include <cstddef>
#include <vector>

namespace rl::ui {

// The states of a group's toggles after toggle `index` asks to be `on`. A request the group
// refuses (the last one on switching off where none is not allowed) leaves them as they were;
// an index past the end changes nothing.
std::vector<bool> ApplyToggleRequest(std::vector<bool> states, std::size_t index, bool on, bool allowNone);

// A group whose designer data has several on, or none where one is required, starts with the
// first of them on (or the first toggle); the others are turned off.
std::vector<bool> SettleToggleGroup(std::vector<bool> states, bool allowNone);

} // namespace rl::ui
