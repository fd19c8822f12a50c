/*
 * Checks a part's loaded size and reports at most one problem for it.
 */
#include "game/vehicles/part_shape.h"

#include <spdlog/fmt/fmt.h>

namespace rl {

void PartShape::CheckLoaded(std::vector<ContentProblem>& problems) {
    // The test is negated so that a NaN side fails too. A capsule 1 tall and 1 wide passes; 0.9
    // tall does not.
    if (!(_size.x > 0.0f && _size.y > 0.0f && _size.z > 0.0f))
        problems.push_back({"/Size", fmt::format("expected every side above 0, found [{}, {}, {}]", _size.x,
                                                 _size.y, _size.z)});
    else if (_kind == PartShapeKind::Capsule && _size.y < _size.x)
        problems.push_back(
            {"/Size",
             fmt::format("expected a capsule at least as tall as it is wide, found {} tall and {} wide",
                         _size.y, _size.x)});
}

} // namespace rl
