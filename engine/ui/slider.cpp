/*
 * Keeps a number within a range and shows it through the anchors of a fill and a handle. Pointer
 * input is turned into a normalised position along the track and goes through SetNormalizedValue
 * to SetValue, the one place that raises ValueChanged. The fill and handle are placed again after
 * a change of value, range or direction, and once in Awake for the loaded value.
 */
#include "engine/ui/slider.h"

#include "engine/ui/range_checks.h"
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <utility>

namespace rl::ui {

void Slider::SetValue(float value) {
    const float next = ClampSliderValue(Range(), value);
    // Compared after clamping and rounding, so dragging within one whole-number step, or beyond an
    // end already reached, raises nothing.
    if (next == _value) return;
    _value = next;
    // Placed before the event, so listeners find the fill and handle already at the new value.
    PlaceFillAndHandle();
    _valueChanged.Raise(_value);
}

float Slider::NormalizedValue() const {
    return NormalizedSliderValue(Range(), _value);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(SliderValueAt(Range(), normalized));
}

void Slider::SetRange(SliderRange range) {
    if (range.max < range.min) std::swap(range.min, range.max);
    _minValue = range.min;
    _maxValue = range.max;
    _wholeNumbers = range.wholeNumbers;
    // Needed even though SetValue also places them: SetValue returns early when the value still
    // fits, yet its position has moved. A value of 5 sits halfway along 0 to 10 but a quarter
    // along 0 to 20.
    PlaceFillAndHandle();
    SetValue(_value);
}

void Slider::SetDirection(SliderDirection direction) {
    _direction = direction;
    PlaceFillAndHandle();
}

void Slider::OnPointerDown(const PointerEventData& event) {
    SetFromPointer(event.position);
}

void Slider::OnDrag(const PointerEventData& event) {
    SetFromPointer(event.position);
}

void Slider::SetFromPointer(glm::vec2 screen) {
    if (!_interactable) return;
    const auto* track = GetComponent<RectTransform>();
    const std::optional<glm::vec2> point = track ? track->ScreenToLocal(screen) : std::nullopt;
    // Without a RectTransform, or when the point cannot be converted, the value stays as it was.
    if (!point) return;
    SetNormalizedValue(SliderNormalizedAtPoint(_direction, track->LocalRect(), *point));
}

void Slider::PlaceFillAndHandle() {
    const float t = NormalizedValue();
    if (RectTransform* fill = _fillRect.Get()) {
        const SliderSpan span = SliderFillSpan(_direction, t);
        fill->SetAnchors(span.min, span.max);
        fill->SetAnchoredPosition({0.0f, 0.0f});
        // With no position offset or extra size, the fill covers exactly the span between its
        // anchors.
        fill->SetSizeDelta({0.0f, 0.0f});
    }
    if (RectTransform* handle = _handleRect.Get()) {
        const SliderSpan span = SliderHandleSpan(_direction, t);
        handle->SetAnchors(span.min, span.max);
        handle->SetPivot({0.5f, 0.5f});
        handle->SetAnchoredPosition({0.0f, 0.0f});
    }
}

void Slider::Awake() {
    // Loading writes _value directly, so the visuals are matched to it here, without raising
    // ValueChanged.
    PlaceFillAndHandle();
}

void Slider::CheckLoaded(std::vector<ContentProblem>& problems) {
    CheckValueInRange(problems, _minValue, _maxValue, _value, _wholeNumbers, "_wholeNumbers is on");
}

void Slider::Reflect(TypeBuilder<Slider>& t) {
    t.Base<Component>()
        .Implements<IPointerDownHandler>()
        .Implements<IDragHandler>()
        .Field("_minValue", &Slider::_minValue)
        .Field("_maxValue", &Slider::_maxValue)
        .Field("_wholeNumbers", &Slider::_wholeNumbers)
        .Field("_value", &Slider::_value)
        .Field("_direction", &Slider::_direction)
        .Field("_fillRect", &Slider::_fillRect)
        .Field("_handleRect", &Slider::_handleRect)
        .Field("_interactable", &Slider::_interactable)
        .CheckLoaded(&Slider::CheckLoaded);
}

} // namespace rl::ui
