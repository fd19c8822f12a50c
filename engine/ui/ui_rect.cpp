#include "engine/ui/ui_rect.h"

#include <cmath>

namespace rl::ui {

bool Invert(const Affine2& map, Affine2& out) {
    const float det = glm::determinant(map.linear);
    // Far below any size a screen shows: a squashed element is not hit, never divided by.
    if (!(std::abs(det) > 1e-12f) || !std::isfinite(det)) return false;
    const glm::mat2 inverse = glm::inverse(map.linear);
    out = {inverse, -(inverse * map.offset)};
    return true;
}

} // namespace rl::ui
