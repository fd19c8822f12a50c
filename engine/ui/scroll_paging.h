#pragma once
// A scroll view that shows its content a page (a viewport's length) at a time: on release it comes
// to rest on the nearest page, or on the next one in the direction of a flick; a jump to a page
// moves there at once or over a duration.

#include <cstdint>

namespace rl::ui {

// Pages of a viewport's length, the last one ending at the content's end; at least 1.
int32_t ScrollPageCount(float contentSize, float viewportSize);
// The offset that shows `page` (clamped to the pages).
float ScrollPageOffset(int32_t page, float contentSize, float viewportSize);

// The page a release at `offset` moving at `velocity` (pixels a second, of the offset) comes to
// rest on: the nearest, or when at least `flickSpeed` fast, the next page ahead of it.
int32_t ScrollPageOnRelease(float offset, float velocity, float flickSpeed, float contentSize,
                            float viewportSize);

// A move from one offset to another over a duration of real time, eased in and out.
struct ScrollTween {
    float from = 0.0f;
    float to = 0.0f;
    float duration = 0.0f; // seconds; 0 or less: at once
    float elapsed = 0.0f;

    bool Done() const { return !(elapsed < duration); }
    float Offset() const;
};

} // namespace rl::ui
