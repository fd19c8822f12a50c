#pragma once
// Whether a press began this frame somewhere else: the open dropdown and the field being edited
// close on one. Read from the input's pointers, so a press that a widget takes counts too.

#include <initializer_list>

namespace rl {
class World;
}

namespace rl::ui {

class RectTransform;

// A pointer went down this frame outside all of `areas` (null ones are nowhere).
bool PointerWentDownOutside(const World& world, std::initializer_list<const RectTransform*> areas);

} // namespace rl::ui
