#pragma once
// The arithmetic of a slider: its value within [min, max] (whole numbers when asked), the
// normalised value (0 at the start of its track, 1 at the end) and where a pointer on its track
// puts it. The track is a rectangle in the slider's own frame, y up (rect_transform.h).

#include "engine/ui/ui_rect.h"

#include <cstdint>
#include <glm/glm.hpp>

namespace rl::ui {

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

struct SliderRange {
    float min = 0.0f;
    float max = 1.0f;
    bool wholeNumbers = false;
};

// A span of a rect in the track's normalised frame: (0, 0) its left bottom, (1, 1) its right top.
struct SliderSpan {
    glm::vec2 min{0.0f};
    glm::vec2 max{1.0f};
};

// Within the range and, for whole numbers, rounded to the nearest one. A non-finite value is the
// minimum: a value from a hostile caller must not spread into the fill and handle.
float ClampSliderValue(const SliderRange& range, float value);

// 0 at min, 1 at max; 0 for an empty range (min == max).
float NormalizedSliderValue(const SliderRange& range, float value);
float SliderValueAt(const SliderRange& range, float normalized);

// The normalised value of a point (in the track's frame) on the track, clamped to [0, 1]. A track
// of no length gives 0.
float SliderNormalizedAtPoint(SliderDirection direction, const Rect& track, glm::vec2 point);

// The fill covers the track from its start to the value; the handle sits at the value, across
// the whole track.
SliderSpan SliderFillSpan(SliderDirection direction, float normalized);
SliderSpan SliderHandleSpan(SliderDirection direction, float normalized);

} // namespace rl::ui
