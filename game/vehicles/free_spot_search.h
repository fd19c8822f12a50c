#pragma once
// The search for a free spot next to a vehicle, on any test of free space: the point itself, then
// rings of growing radius in the vertical plane through it along z (x never changes). Each ring is
// swept from straight above towards +z and down to level, then from -z back up to straight above,
// in steps of one degree (straight above is tried twice).

#include <functional>
#include <glm/glm.hpp>
#include <optional>

namespace rl {

struct FreeSpotSearch {
    float radiusStep = 0.1f;      // the first radius and the step between rings, above 0
    float maxSearchRadius = 2.0f; // rings are tried while their radius is below it
};

// At most this many rings: a step far below the radius would test millions of points on one tap.
inline constexpr int kMaxFreeSpotRings = 1000;

// The rings a search tries (0 when even the first radius is not below the limit). Throws
// ArgumentError for a step that is not above 0, a value that is not finite, or more rings than
// kMaxFreeSpotRings.
int FreeSpotRingCount(const FreeSpotSearch& search);

// The first free point of the search around `origin`, or none.
std::optional<glm::vec3> FindFreeSpot(glm::vec3 origin, const FreeSpotSearch& search,
                                      const std::function<bool(glm::vec3)>& isFree);

} // namespace rl
