#pragma once
// Whether growing wheels have room at one check point: a ray up and a ray down, each
// `maxDistance` long, measure the gap between the floor and a ceiling.

#include <optional>

namespace rl {

// Obstructed when both rays hit and the gap they measure is shorter than `maxDistance`. Open
// sky above, or no floor below (in the air over a gap), is room enough.
inline bool IsObstructed(std::optional<float> upHitDistance, std::optional<float> downHitDistance,
                         float maxDistance) {
    return upHitDistance && downHitDistance && *upHitDistance + *downHitDistance < maxDistance;
}

} // namespace rl
