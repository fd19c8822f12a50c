/*
 * Checks designer timing and appends a problem for each bad member, going on after the first, so
 * one pass can report all four.
 */
#include "game/screens/tween_data.h"

#include <spdlog/fmt/fmt.h>

namespace rl {

namespace {
void CheckSeconds(float value, const char* what, const std::string& at,
                  std::vector<ContentProblem>& problems) {
    // NaN < 0 is false, so the range test alone would let NaN through. Exactly 0 is accepted.
    if (!std::isfinite(value) || value < 0.0f)
        problems.push_back({at, fmt::format("expected {} of 0 seconds or more, found {}", what, value)});
}
} // namespace

void CheckTweenData(const TweenData& data, const std::string& field, std::vector<ContentProblem>& problems) {
    CheckSeconds(data.Delay, "a delay", field + "/Delay", problems);
    CheckSeconds(data.Duration, "a duration", field + "/Duration", problems);
    // Eases count from 0, so the last valid number is kEaseCount - 1.
    if (!IsKnownEase(data.Ease))
        problems.push_back({field + "/Ease", fmt::format("expected an ease from 0 to {}, found {}",
                                                         kEaseCount - 1, static_cast<int32_t>(data.Ease))});
    if (!std::isfinite(data.Overshoot))
        problems.push_back(
            {field + "/Overshoot", fmt::format("expected a finite overshoot, found {}", data.Overshoot)});
}

} // namespace rl
