#include "engine/assets/project_settings.h"

#include "engine/assets/content.h"

#include <spdlog/fmt/fmt.h>

#include <filesystem>

namespace rl {

std::vector<ContentError> ApplyProjectSettings(Content& content, FrameTime& time) {
    std::vector<ContentError> errors;
    const std::string path = ProjectSettings::kPath;
    std::error_code ignored;
    if (!std::filesystem::exists(content.Root() / path, ignored)) return errors;
    Asset* loaded = content.LoadAsset(path, errors);
    if (!loaded) return errors;
    const auto* settings = dynamic_cast<const ProjectSettings*>(loaded);
    if (!settings) {
        errors.push_back({path, "", "expected a ProjectSettings asset, found a " + loaded->Type()->name});
        return errors;
    }

    const double step = settings->FixedDeltaTime();
    if (step >= ProjectSettings::kMinFixedDeltaTime && step <= time.maximumDeltaTime)
        time.fixedDeltaTime = step;
    else
        errors.push_back({path, "/fields/_fixedDeltaTime",
                          fmt::format("expected seconds per fixed step from {} to {:.4f}, found {}",
                                      ProjectSettings::kMinFixedDeltaTime, time.maximumDeltaTime, step)});

    const int steps = settings->MaxFixedStepsPerFrame();
    if (steps >= 1 && steps <= ProjectSettings::kMaxFixedStepsLimit)
        time.maxFixedStepsPerFrame = steps;
    else
        errors.push_back({path, "/fields/_maxFixedStepsPerFrame",
                          fmt::format("expected an integer from 1 to {}, found {}",
                                      ProjectSettings::kMaxFixedStepsLimit, steps)});
    return errors;
}

} // namespace rl
