#pragma once
// The designer data checks of a widget that holds a value within a range (Slider,
// NumericInputField): `_maxValue` not below `_minValue`, `_value` within them and, for whole
// numbers, whole. `wholeBecause` names the field that asks for whole numbers.

#include "engine/core/type_info.h"

#include <string_view>
#include <vector>

namespace rl::ui {

void CheckValueInRange(std::vector<ContentProblem>& problems, double min, double max, double value,
                       bool whole, std::string_view wholeBecause);

} // namespace rl::ui
