#pragma once
// The loading screen's status line: a phase's message, then how far its load is ("Loading scene
// 40%...") or only an ellipsis where the phase has no measure of its own.

#include <optional>
#include <string>
#include <string_view>

namespace rl {

// A held scene load stops at this progress; the percent reads 100 there, so that the player never
// sees a load wait at 90%.
inline constexpr double kLoadingFullAt = 0.9;

// round(progress / kLoadingFullAt * 100), clamped to 0..100; 0 for a progress that is no number.
int LoadingPercent(double progress);

// "<message> <percent>%..." with a percent, "<message>..." without.
std::string LoadingStatusLine(std::string_view message, std::optional<int> percent);

} // namespace rl
