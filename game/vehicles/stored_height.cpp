/*
 * Filters a requested height before it replaces the stored one.
 */
#include "game/vehicles/stored_height.h"

#include "game/vehicles/blend.h"

#include <algorithm>
#include <cmath>

namespace rl {

bool StoreHeight(float& stored, float requested, bool enabled, HeightRange range) {
    if (!enabled || !std::isfinite(requested)) return false;
    const float value = range == HeightRange::ZeroToOne ? std::clamp(requested, 0.0f, 1.0f) : requested;
    // Compared after clamping: with ZeroToOne, asking for 1.5 when 1 is stored changes nothing.
    if (Approximately(stored, value)) return false;
    stored = value;
    return true;
}

} // namespace rl
