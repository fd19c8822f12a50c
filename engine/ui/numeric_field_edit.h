#pragma once
// The text of a numeric input field as the keyboard edits it, and the value it holds: typing keeps
// the characters a number can have (numeric_entry.h), Enter submits. A submitted entry that reads
// as a number in range becomes the value; any other leaves the value as it was and the field in
// its error state, with the text kept to be mended.

#include "engine/ui/numeric_entry.h"
#include "platform/input.h"

#include <string>

namespace rl::ui {

struct NumericFieldEdit {
    std::string text;
    NumericEntry entry; // what the text reads as now
    double value = 0.0; // the last one submitted (or set)
    bool error = false; // the last submit was refused
};

// Sets the value (brought into the format's range and kind) and shows it.
void SetNumericFieldValue(NumericFieldEdit& edit, const NumericFormat& format, double value);

enum class NumericFieldOutcome : uint8_t { Edited, Submitted, Refused };

NumericFieldOutcome ApplyTextInput(NumericFieldEdit& edit, const NumericFormat& format,
                                   const TextInput& input);

} // namespace rl::ui
