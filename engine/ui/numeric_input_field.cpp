/*
 * Keeps a committed number (_value) apart from the entry being typed (_edit), and copies the
 * second into the first only when an entry is accepted. A click opens editing, and Update then
 * feeds the frame's typed text to the entry until it is submitted or a press lands outside. Paths
 * that change the entry finish with Show, which brings tint and text in line with it.
 */
#include "engine/ui/numeric_input_field.h"

#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/press_outside.h"
#include "engine/ui/range_checks.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/input.h"

#include <cmath>

namespace rl::ui {

void NumericInputField::SetValue(double value) {
    SetNumericFieldValue(_edit, Format(), value);
    SetEditing(false);
    Show();
    // Compares what the edit made of the number, not the argument, so a value that ends up equal
    // to the current one raises nothing.
    if (_edit.value == _value) return;
    // Stored before raising, so a listener that calls Value() reads the new number.
    _value = _edit.value;
    _valueChanged.Raise(_value);
}

std::string NumericInputField::ErrorMessage() const {
    return _edit.error ? DescribeNumericEntryError(Format(), _edit.entry.error) : std::string();
}

void NumericInputField::SetInteractable(bool interactable) {
    _interactable = interactable;
    if (!interactable && _editing) EndEditing();
}

void NumericInputField::OnPointerClick(const PointerEventData& /*event*/) {
    if (!_interactable) return;
    SetEditing(true);
    _clickedThisFrame = true;
}

void NumericInputField::SetEditing(bool editing) {
    // Returning on no change keeps StartTextInput and StopTextInput to one call per transition,
    // even when a field being edited is clicked again.
    if (editing == _editing) return;
    _editing = editing;
    if (IInput* input = GetWorld().FindSystem<IInput>())
        editing ? input->StartTextInput() : input->StopTextInput();
}

void NumericInputField::Update() {
    // Taken before the early returns, so a click excuses only the next Update from the
    // outside-press test and never lingers into a later edit.
    const bool clicked = std::exchange(_clickedThisFrame, false);
    if (!_editing) return;
    const IInput* input = GetWorld().FindSystem<IInput>();
    if (!input) return;
    const InputState& state = input->State();
    if (!clicked && PointerWentDownOutside(GetWorld(), {GetComponent<RectTransform>()})) {
        EndEditing();
        return;
    }
    for (const TextInput& typed : state.text) {
        const NumericFieldOutcome outcome = ApplyTextInput(_edit, Format(), typed);
        Show();
        // A refused or unfinished entry leaves the loop running, so later text of the same frame
        // still reaches it.
        if (outcome != NumericFieldOutcome::Submitted) continue;
        SetEditing(false);
        // Worked out before _value is overwritten: with _value 10 and an accepted 25, Submitted is
        // raised with 25 and then ValueChanged; a resubmitted 10 raises Submitted alone.
        const bool changed = _edit.value != _value;
        _value = _edit.value;
        _submitted.Raise(_value);
        if (changed) _valueChanged.Raise(_value);
        // What is typed after Enter in the same frame is not this entry's.
        return;
    }
}

void NumericInputField::EndEditing() {
    SetEditing(false);
    // Rebuilds the entry from the committed value, dropping what was typed; no event is raised.
    SetNumericFieldValue(_edit, Format(), _value);
    Show();
}

void NumericInputField::Show() {
    if (Graphic* target = _targetGraphic.Get()) target->SetTint(_edit.error ? _errorColor : Color{});
    if (ui::Text* text = _textComponent.Get()) text->SetText(_edit.text);
}

void NumericInputField::Awake() {
    SetNumericFieldValue(_edit, Format(), _value);
    // Takes back the number as the edit holds it, so the two agree from the start, without an
    // event.
    _value = _edit.value;
    Show();
}

void NumericInputField::OnDisable() {
    if (_editing) EndEditing();
}

void NumericInputField::CheckLoaded(std::vector<ContentProblem>& problems) {
    CheckValueInRange(problems, _minValue, _maxValue, _value, _kind == NumberKind::Integer,
                      "_kind is Integer");
}

void NumericInputField::Reflect(TypeBuilder<NumericInputField>& t) {
    t.Base<Component>()
        .Implements<IPointerClickHandler>()
        .Field("_kind", &NumericInputField::_kind)
        .Field("_minValue", &NumericInputField::_minValue)
        .Field("_maxValue", &NumericInputField::_maxValue)
        .Field("_value", &NumericInputField::_value)
        .Field("_targetGraphic", &NumericInputField::_targetGraphic)
        .Field("_errorColor", &NumericInputField::_errorColor)
        .Field("_textComponent", &NumericInputField::_textComponent)
        .Field("_interactable", &NumericInputField::_interactable)
        .CheckLoaded(&NumericInputField::CheckLoaded);
}

} // namespace rl::ui
