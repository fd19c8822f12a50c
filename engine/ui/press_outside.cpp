/*
 * Answers from the input's current state whether some pointer began a press this frame outside a
 * set of rectangles; without an input the answer is no.
 */
#include "engine/ui/press_outside.h"

#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "platform/input.h"

#include <algorithm>

namespace rl::ui {

bool PointerWentDownOutside(const World& world, std::initializer_list<const RectTransform*> areas) {
    const IInput* input = world.FindSystem<IInput>();
    if (!input) return false;
    for (const Pointer& pointer : input->State().pointers) {
        if (pointer.phase != PointerPhase::Began) continue;
        const glm::vec2 at{pointer.x, pointer.y};
        // A null area contains nothing, so with only null areas, or none, a new press counts as
        // outside.
        if (std::none_of(areas.begin(), areas.end(),
                         [&](const RectTransform* area) { return area && area->ContainsScreenPoint(at); }))
            return true;
    }
    return false;
}

} // namespace rl::ui
