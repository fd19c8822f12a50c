#pragma once
// NumericInputField: a number the player types.
//
//     {"type": "NumericInputField", "fields": {"_kind": "Integer", "_minValue": 0, "_maxValue": 99,
//         "_value": 10, "_targetGraphic": {"ref": "background"}, "_errorColor": "#FF8080",
//         "_textComponent": {"ref": "digits"}, "_interactable": true}}
//
// A click on the field starts editing: from then on it takes the keyboard's typing (the input's
// text, platform/input.h, which it asks for only while editing, so that a touch device's
// on-screen keyboard shows only then) until Enter, or a press anywhere outside it. It keeps only what a
// number of its kind can have (numeric_entry.h) and at most 32 characters; Backspace deletes the last one.
// Enter submits: an entry that is a number within min and max becomes the value (Submitted is raised
// with it, and ValueChanged too when it differs) and editing ends. Any other entry (nothing, a sign
// alone, a number out of range) is refused: the value stays, the field shows its error (the target
// graphic tinted with `_errorColor`; ErrorMessage says what is wrong) and editing goes on so that
// the entry can be mended. A press outside ends editing and puts the value's text back.
//
// The `_textComponent` (a Text, optional) shows Text(): the value's text, or the entry as typed.
// Designer data: `_maxValue` below `_minValue`, or a `_value` outside them (or not whole for an
// Integer field), is a load error naming the field.

#include "engine/core/color.h"
#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/ui/numeric_field_edit.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_event.h"

#include <string>
#include <vector>

namespace rl::ui {

class Graphic;
class Text;

class NumericInputField final : public Component, public IPointerClickHandler {
public:
    double Value() const { return _value; }
    // Brought into range (and made whole for an Integer field); ends editing. Raises ValueChanged
    // when it differs.
    void SetValue(double value);
    const std::string& Text() const { return _edit.text; }
    bool IsEditing() const { return _editing; }
    // The last Enter was refused (until an entry is accepted, the value set or editing ends).
    bool HasError() const { return _edit.error; }
    std::string ErrorMessage() const;
    NumericFormat Format() const { return {_kind, _minValue, _maxValue}; }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);

    UiEvent<double>& Submitted() { return _submitted; }
    UiEvent<double>& ValueChanged() { return _valueChanged; }

    void OnPointerClick(const PointerEventData& event) override;

    static void Reflect(TypeBuilder<NumericInputField>& t);
    void CheckLoaded(std::vector<ContentProblem>& problems);

protected:
    void Awake() override;
    void OnDisable() override;
    void Update() override;

private:
    // Asks the input for typing while editing (IInput::StartTextInput), and gives it back after.
    void SetEditing(bool editing);
    void EndEditing();
    // The error's tint on the target graphic, the text on the text component.
    void Show();

    NumberKind _kind = NumberKind::Integer;
    double _minValue = 0.0;
    double _maxValue = 100.0;
    double _value = 0.0;
    Ref<Graphic> _targetGraphic;
    Color _errorColor{1.0f, 0.5f, 0.5f, 1.0f};
    Ref<ui::Text> _textComponent;
    bool _interactable = true;

    NumericFieldEdit _edit;
    bool _editing = false;
    bool _clickedThisFrame = false;
    UiEvent<double> _submitted;
    UiEvent<double> _valueChanged;
};

} // namespace rl::ui
