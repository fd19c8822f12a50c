/*
 * Tests the origin first, then points on the upper half of growing circles, and returns the first
 * one the caller's isFree accepts. The ring count is settled before any test, so unusable settings
 * throw even where the origin itself is free. A search that finds nothing costs 182 tests for each
 * ring plus one for the origin.
 */
#include "game/vehicles/free_spot_search.h"

#include "engine/core/errors.h"

#include <cmath>
#include <string>

namespace rl {
namespace {

// Ring points at one degree steps: 90 to 180, then 0 to 90.
std::optional<glm::vec3> SweepRing(glm::vec3 origin, float radius,
                                   const std::function<bool(glm::vec3)>& isFree) {
    const auto at = [&](int degrees) -> std::optional<glm::vec3> {
        const float angle = glm::radians(static_cast<float>(degrees));
        // The sine is added to y and the cosine taken from z: 90 degrees is straight above, 180 is
        // level at +z and 0 is level at -z.
        const glm::vec3 candidate{origin.x, origin.y + radius * std::sin(angle),
                                  origin.z - radius * std::cos(angle)};
        return isFree(candidate) ? std::optional(candidate) : std::nullopt;
    };
    // The order decides which of several free points wins: overhead first, then the +z side, and
    // the -z side only when that whole quarter is blocked.
    for (int degrees = 90; degrees <= 180; ++degrees)
        if (auto found = at(degrees)) return found;
    for (int degrees = 0; degrees <= 90; ++degrees)
        if (auto found = at(degrees)) return found;
    return std::nullopt;
}

} // namespace

int FreeSpotRingCount(const FreeSpotSearch& search) {
    if (!std::isfinite(search.radiusStep) || !(search.radiusStep > 0.0f))
        throw ArgumentError("the search radius step must be above 0, not " +
                            std::to_string(search.radiusStep));
    if (!std::isfinite(search.maxSearchRadius))
        throw ArgumentError("the search radius limit must be a finite number");
    // Radii are step times the ring's number, not sums of steps, so rounding does not add a ring.
    int rings = 0;
    // With a step of 0.1 and a limit of 2, ring 19 (1.9) still fits and ring 20 does not, as the
    // comparison is strict. The throw inside also bounds this loop when the step is tiny.
    while (static_cast<float>(rings + 1) * search.radiusStep < search.maxSearchRadius) {
        if (++rings > kMaxFreeSpotRings)
            throw ArgumentError("a search radius step of " + std::to_string(search.radiusStep) + " below " +
                                std::to_string(search.maxSearchRadius) + " makes more than " +
                                std::to_string(kMaxFreeSpotRings) + " rings");
    }
    return rings;
}

std::optional<glm::vec3> FindFreeSpot(glm::vec3 origin, const FreeSpotSearch& search,
                                      const std::function<bool(glm::vec3)>& isFree) {
    const int rings = FreeSpotRingCount(search);
    if (isFree(origin)) return origin;
    for (int ring = 1; ring <= rings; ++ring)
        if (auto found = SweepRing(origin, static_cast<float>(ring) * search.radiusStep, isFree))
            return found;
    return std::nullopt;
}

} // namespace rl
