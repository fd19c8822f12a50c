/*
 * Cuts one scroll axis into pages a viewport long, decides which page a release settles on, and
 * eases an offset from one place to another. Pages are found from their start offsets, and the
 * last start is pulled back to the maximum offset, so the final step may be shorter than the
 * others.
 */
#include "engine/ui/scroll_paging.h"

#include "engine/ui/scroll_motion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rl::ui {

int32_t ScrollPageCount(float contentSize, float viewportSize) {
    if (!(viewportSize > 0.0f)) return 1;
    // A maximum offset of 250 over a viewport of 100 gives ceil(2.5) + 1 = 4 pages, starting at 0,
    // 100, 200 and 250.
    const double pages =
        std::ceil(static_cast<double>(ScrollMaxOffset(contentSize, viewportSize)) / viewportSize);
    // Capped one below the int32_t maximum before the cast, so that adding 1 cannot overflow.
    return static_cast<int32_t>(std::min<double>(pages, std::numeric_limits<int32_t>::max() - 1)) + 1;
}

float ScrollPageOffset(int32_t page, float contentSize, float viewportSize) {
    const int32_t last = ScrollPageCount(contentSize, viewportSize) - 1;
    const double wanted = static_cast<double>(std::clamp(page, int32_t{0}, last)) * viewportSize;
    return static_cast<float>(std::min<double>(wanted, ScrollMaxOffset(contentSize, viewportSize)));
}

int32_t ScrollPageOnRelease(float offset, float velocity, float flickSpeed, float contentSize,
                            float viewportSize) {
    if (!(viewportSize > 0.0f) || !std::isfinite(offset)) return 0;
    const int32_t last = ScrollPageCount(contentSize, viewportSize) - 1;
    const double at = std::clamp(static_cast<double>(offset) / viewportSize, 0.0, static_cast<double>(last));
    const auto before = static_cast<int32_t>(std::floor(at));
    const int32_t after = std::min(before + 1, last);
    if (velocity >= flickSpeed && velocity > 0.0f) return after;
    // A backward flick first returns to the start of the page it is in: with a viewport of 100,
    // offset 130 goes to page 1, while exactly 100 goes to page 0.
    if (velocity <= -flickSpeed && velocity < 0.0f)
        return offset > ScrollPageOffset(before, contentSize, viewportSize) ? before
                                                                            : std::max(before - 1, 0);
    // Distances are measured to the real page starts because the last step can be short: with
    // starts at 200 and 250, offset 230 rests on the page at 250, though 230 / 100 rounds to 2.
    const float toBefore = std::abs(offset - ScrollPageOffset(before, contentSize, viewportSize));
    const float toAfter = std::abs(offset - ScrollPageOffset(after, contentSize, viewportSize));
    return toAfter < toBefore ? after : before;
}

float ScrollTween::Offset() const {
    if (Done()) return to;
    // Done() has already taken durations of 0 or less, so this never divides by zero.
    const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
    return from + (to - from) * t * t * (3.0f - 2.0f * t);
}

} // namespace rl::ui
