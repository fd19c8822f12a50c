/*
 * Applies keyboard input to a numeric field's text and commits it on submit. Typing and backspace
 * change only the text and its parsed entry; value changes through SetNumericFieldValue alone,
 * which also rewrites the text, so a submitted "007" shows as "7".
 */
#include "engine/ui/numeric_field_edit.h"

#include <algorithm>
#include <cmath>

namespace rl::ui {

void SetNumericFieldValue(NumericFieldEdit& edit, const NumericFormat& format, double value) {
    if (!std::isfinite(value)) value = 0.0;
    // std::clamp requires its lower bound not to exceed the upper one, so the two are put in order
    // first.
    const double low = std::min(format.min, format.max);
    const double high = std::max(format.min, format.max);
    value = std::clamp(value, low, high);
    if (format.kind == NumberKind::Integer)
        value = std::clamp(std::round(value), std::ceil(low), std::floor(high));
    edit.value = value;
    edit.text = FormatNumericValue(format, value);
    edit.entry = ParseNumericEntry(format, edit.text);
    edit.error = false;
}

NumericFieldOutcome ApplyTextInput(NumericFieldEdit& edit, const NumericFormat& format,
                                   const TextInput& input) {
    switch (input.kind) {
    case TextInputKind::Characters:
        // Each character is tested against the text grown so far: "1-2" typed into an empty field
        // leaves "12".
        for (char c : input.characters)
            if (AcceptsNumericCharacter(format, edit.text, c)) edit.text.push_back(c);
        break;
    case TextInputKind::Backspace:
        if (!edit.text.empty()) edit.text.pop_back();
        break;
    case TextInputKind::Submit:
        edit.entry = ParseNumericEntry(format, edit.text);
        edit.error = edit.entry.error != NumericEntryError::None;
        if (edit.error) return NumericFieldOutcome::Refused;
        SetNumericFieldValue(edit, format, edit.entry.value);
        return NumericFieldOutcome::Submitted;
    }
    // The error flag is left as it is, so a refused field keeps its error state until the next
    // submit or set.
    edit.entry = ParseNumericEntry(format, edit.text);
    return NumericFieldOutcome::Edited;
}

} // namespace rl::ui
