/*
 * Each check returns an empty string for an acceptable number and a message otherwise; the two
 * reporters turn a message into a list entry or an exception and ignore an empty one.
 */
#include "engine/physics/value_checks.h"

#include "engine/core/errors.h"

#include <spdlog/fmt/fmt.h>

#include <cmath>

namespace rl {

std::string AtLeastZeroProblem(float value) {
    if (value >= 0.0f && std::isfinite(value)) return {};
    return fmt::format("expected 0 or more, found {}", value);
}

std::string AboveZeroProblem(float value) {
    if (value > 0.0f && std::isfinite(value)) return {};
    return fmt::format("expected a value above 0, found {}", value);
}

std::string ZeroToOneProblem(float value) {
    // NaN fails both comparisons and the upper bound shuts out infinity, so isfinite is not
    // needed.
    if (value >= 0.0f && value <= 1.0f) return {};
    return fmt::format("expected 0 to 1, found {}", value);
}

void AddProblem(std::vector<ContentProblem>& problems, const char* field, std::string problem) {
    if (!problem.empty()) problems.push_back({std::string("/") + field, std::move(problem)});
}

void ThrowProblem(const char* call, const std::string& problem) {
    if (!problem.empty()) throw ArgumentError(std::string(call) + ": " + problem + ".");
}

} // namespace rl
