/*
 * Appends to the caller's list at most one problem for a widget's range and value, testing the
 * range first.
 */
#include "engine/ui/range_checks.h"

#include <fmt/format.h>

#include <cmath>

namespace rl::ui {

void CheckValueInRange(std::vector<ContentProblem>& problems, double min, double max, double value,
                       bool whole, std::string_view wholeBecause) {
    if (max < min) {
        problems.push_back(
            {"/_maxValue", fmt::format("expected at least _minValue ({}), found {}", min, max)});
        // Against a reversed range no value could pass, so the value is not reported too.
        return;
    }
    // For 0 to 99 and whole, 120 gives the range problem and 10.5 the whole-number one.
    if (value < min || value > max)
        problems.push_back(
            {"/_value", fmt::format("expected a value from _minValue to _maxValue ({} to {}), found {}", min,
                                    max, value)});
    else if (whole && std::round(value) != value)
        problems.push_back(
            {"/_value", fmt::format("expected a whole number ({}), found {}", wholeBecause, value)});
}

} // namespace rl::ui
