#pragma once
// Slider: a value from min to max set by pressing and dragging along the slider's own rectangle.
//
//     {"type": "Slider", "fields": {"_minValue": 0, "_maxValue": 10, "_wholeNumbers": true, "_value": 3,
//         "_direction": "LeftToRight", "_fillRect": {"ref": "fill"}, "_handleRect": {"ref": "handle"},
//         "_interactable": true}}
//
// The direction says which edge is the minimum: LeftToRight, RightToLeft, BottomToTop or
// TopToBottom. A press on the slider moves the value to the press at once; a drag moves it with the
// pointer, wherever the pointer goes (clamped to the ends). The fill and the handle are children of
// the slider: the fill stretches from the minimum's edge to the value (its anchors are set, its
// position and size delta made 0), the handle is centred on the value across the slider (its anchors
// set, its pivot centred, its position 0, its size delta kept: the handle's width along the slider).
// ValueChanged is raised once for each change of the value, with the new one.
//
// Designer data: `_maxValue` below `_minValue`, a `_value` outside them or, with whole numbers, one
// that is not whole, is a load error naming the field. A slider that is not interactable ignores
// pointers; SetValue still sets it.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/slider_math.h"
#include "engine/ui/ui_event.h"

#include <vector>

namespace rl::ui {

class RectTransform;

class Slider final : public Component, public IPointerDownHandler, public IDragHandler {
public:
    float Value() const { return _value; }
    // Clamped to the range (and rounded, with whole numbers).
    void SetValue(float value);
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);
    SliderRange Range() const { return {_minValue, _maxValue, _wholeNumbers}; }
    // The value is brought into the new range (which raises ValueChanged if it moves); the ends
    // are swapped when given the wrong way round.
    void SetRange(SliderRange range);
    SliderDirection Direction() const { return _direction; }
    void SetDirection(SliderDirection direction);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }

    UiEvent<float>& ValueChanged() { return _valueChanged; }

    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;

    static void Reflect(TypeBuilder<Slider>& t);
    void CheckLoaded(std::vector<ContentProblem>& problems);

protected:
    void Awake() override;

private:
    void SetFromPointer(glm::vec2 screen);
    void PlaceFillAndHandle();

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    bool _wholeNumbers = false;
    float _value = 0.0f;
    SliderDirection _direction = SliderDirection::LeftToRight;
    Ref<RectTransform> _fillRect;
    Ref<RectTransform> _handleRect;
    bool _interactable = true;
    UiEvent<float> _valueChanged;
};

} // namespace rl::ui
