/*
 * Turns a slider's value into a position between 0 and 1 and back, and a position into the spans
 * of track to draw. Nothing here keeps state: a point goes through SliderNormalizedAtPoint and
 * then SliderValueAt, a value through NormalizedSliderValue to the fill and handle spans.
 * Direction matters only to the functions that deal with the track itself.
 */
#include "engine/ui/slider_math.h"

#include <algorithm>
#include <cmath>

namespace rl::ui {

namespace {

bool IsVertical(SliderDirection direction) {
    return direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
}

bool IsReversed(SliderDirection direction) {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

// Along the track's axis in the normalised frame (x for horizontal, y for vertical, growing up),
// from the track's start.
float AlongAxis(SliderDirection direction, float normalized) {
    return IsReversed(direction) ? 1.0f - normalized : normalized;
}

} // namespace

float ClampSliderValue(const SliderRange& range, float value) {
    // A range may run backwards, such as 10 to 0, while std::clamp needs its bounds in order.
    const float low = std::min(range.min, range.max);
    const float high = std::max(range.min, range.max);
    if (!std::isfinite(value)) return low;
    float clamped = std::clamp(value, low, high);
    // Rounding can leave the range, hence the second clamp: in 0.5 to 2.6, 2.6 rounds to 3 and
    // comes back to 2.
    if (range.wholeNumbers) clamped = std::clamp(std::round(clamped), std::ceil(low), std::floor(high));
    return clamped;
}

float NormalizedSliderValue(const SliderRange& range, float value) {
    const float length = range.max - range.min;
    if (length == 0.0f || !std::isfinite(length)) return 0.0f;
    // In a backward range the signs cancel: 7.5 in 10 to 0 gives -2.5 / -10 = 0.25.
    return std::clamp((ClampSliderValue(range, value) - range.min) / length, 0.0f, 1.0f);
}

float SliderValueAt(const SliderRange& range, float normalized) {
    // NaN would pass through std::clamp. Infinity becomes 0 here as well, not 1.
    if (!std::isfinite(normalized)) normalized = 0.0f;
    const float t = std::clamp(normalized, 0.0f, 1.0f);
    return ClampSliderValue(range, range.min + (range.max - range.min) * t);
}

float SliderNormalizedAtPoint(SliderDirection direction, const Rect& track, glm::vec2 point) {
    const int axis = IsVertical(direction) ? 1 : 0;
    const float along = point[axis] - track.min[axis];
    const float length = track.max[axis] - track.min[axis];
    // The negated test also catches a NaN length.
    if (!(length > 0.0f) || !std::isfinite(along)) return 0.0f;
    return AlongAxis(direction, std::clamp(along / length, 0.0f, 1.0f));
}

SliderSpan SliderFillSpan(SliderDirection direction, float normalized) {
    const float t = std::clamp(normalized, 0.0f, 1.0f);
    const int axis = IsVertical(direction) ? 1 : 0;
    SliderSpan span;
    // The other axis keeps its default 0 to 1. RightToLeft at 0.25 fills x from 0.75 to 1.
    if (IsReversed(direction))
        span.min[axis] = 1.0f - t;
    else
        span.max[axis] = t;
    return span;
}

SliderSpan SliderHandleSpan(SliderDirection direction, float normalized) {
    const int axis = IsVertical(direction) ? 1 : 0;
    SliderSpan span;
    span.min[axis] = span.max[axis] = AlongAxis(direction, std::clamp(normalized, 0.0f, 1.0f));
    return span;
}

} // namespace rl::ui
