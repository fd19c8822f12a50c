/*
 * Turns a load's progress into a whole percent and words the status line.
 */
#include "game/frame/startup/loading_status.h"

#include <algorithm>
#include <cmath>

namespace rl {

int LoadingPercent(double progress) {
    // Positive infinity gives 100; negative infinity and NaN give 0, as NaN compares false.
    if (!std::isfinite(progress)) return progress > 0.0 ? 100 : 0;
    const double percent = std::clamp(progress / kLoadingFullAt * 100.0, 0.0, 100.0);
    return static_cast<int>(std::lround(percent));
}

std::string LoadingStatusLine(std::string_view message, std::optional<int> percent) {
    std::string line(message);
    if (percent) line += " " + std::to_string(*percent) + "%";
    return line + "...";
}

} // namespace rl
