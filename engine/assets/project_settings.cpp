/*
 * Turns the settings asset of the content folder into frame timing and a table of which physics
 * layers meet. ApplyProjectSettings loads the asset, takes each timing value that is in range and
 * gathers an error for one that is not. The layer fields are judged against one cleaned list of
 * names, made by LayerNames: CheckLayers reports the entries that do not fit it, while Layers
 * passes over those same entries silently and builds the collision matrix from the rest. The two
 * must therefore keep agreeing on what is left out.
 */
#include "engine/assets/project_settings.h"

#include "engine/assets/content.h"
#include "engine/core/escape_for_display.h"

#include <spdlog/fmt/fmt.h>

#include <filesystem>

namespace rl {
namespace {

// The layer of that name, or -1.
int LayerNamed(const std::array<std::string, kLayerCount>& names, const std::string& name) {
    // An empty name matches nothing: unnamed layers hold "" too, and the first of them would
    // otherwise count as found.
    for (std::size_t layer = 0; layer < names.size(); ++layer)
        if (!name.empty() && names[layer] == name) return static_cast<int>(layer);
    return -1;
}

} // namespace

std::array<std::string, kLayerCount> ProjectSettings::LayerNames() const {
    std::array<std::string, kLayerCount> names;
    for (std::size_t layer = 0; layer < _layers.size() && layer < kLayerCount; ++layer)
        if (LayerNamed(names, _layers[layer]) < 0) names[layer] = _layers[layer];
    // Runs after the loop so that "Default" given to a later layer stays there: ["", "Default"]
    // leaves layer 0 unnamed instead of using the name twice.
    if (names[0].empty() && LayerNamed(names, "Default") < 0) names[0] = "Default";
    return names;
}

std::vector<ContentError> ProjectSettings::CheckLayers() const {
    std::vector<ContentError> errors;
    const std::string path = kPath;
    if (_layers.size() > kLayerCount)
        errors.push_back(
            {path, "/fields/_layers",
             fmt::format("expected at most {} layer names, found {}", kLayerCount, _layers.size())});
    const std::array<std::string, kLayerCount> names = LayerNames();
    // A kept name equals its entry, so a difference means LayerNames dropped a repeat. With
    // ["Default", "Vehicle", "Vehicle"], names[2] stays "", and the error at index 2 names layer 1
    // as the holder.
    for (std::size_t layer = 0; layer < _layers.size() && layer < kLayerCount; ++layer)
        if (!_layers[layer].empty() && names[layer] != _layers[layer])
            errors.push_back(
                {path, fmt::format("/fields/_layers/{}", layer),
                 fmt::format("expected a name no other layer has, found \"{}\" (layer {} too)",
                             EscapeForDisplay(_layers[layer]), LayerNamed(names, _layers[layer]))});
    for (std::size_t pair = 0; pair < _ignoredLayerCollisions.size(); ++pair) {
        const std::vector<std::string>& pairNames = _ignoredLayerCollisions[pair];
        if (pairNames.size() != 2) {
            errors.push_back({path, fmt::format("/fields/_ignoredLayerCollisions/{}", pair),
                              fmt::format("expected two layer names, found {}", pairNames.size())});
            continue;
        }
        for (std::size_t i = 0; i < 2; ++i)
            if (LayerNamed(names, pairNames[i]) < 0)
                errors.push_back({path, fmt::format("/fields/_ignoredLayerCollisions/{}/{}", pair, i),
                                  fmt::format("expected the name of a layer, found \"{}\"",
                                              EscapeForDisplay(pairNames[i]))});
    }
    return errors;
}

PhysicsLayers ProjectSettings::Layers() const {
    PhysicsLayers layers{LayerNames(), {}};
    layers.matrix.fill(0xFFFFFFFFu);
    for (const std::vector<std::string>& pair : _ignoredLayerCollisions) {
        if (pair.size() != 2) continue;
        const int a = LayerNamed(layers.names, pair[0]);
        const int b = LayerNamed(layers.names, pair[1]);
        if (a < 0 || b < 0) continue;
        // Bit b of row a says that layer a meets layer b. Both rows are cleared to keep the matrix
        // symmetric: with layers 1 and 2, row 1 becomes 0xFFFFFFFB and row 2 becomes 0xFFFFFFFD.
        // For a layer paired with itself, both lines clear the same bit.
        layers.matrix[static_cast<std::size_t>(a)] &= ~(1u << b);
        layers.matrix[static_cast<std::size_t>(b)] &= ~(1u << a);
    }
    return layers;
}

std::vector<ContentError> ApplyProjectSettings(Content& content, FrameTime& time) {
    std::vector<ContentError> errors;
    const std::string path = ProjectSettings::kPath;
    std::error_code ignored;
    // Having no file is no error: the list comes back empty and `time` is unchanged. With the
    // error_code, a failed lookup counts as no file instead of throwing.
    if (!std::filesystem::exists(content.Root() / path, ignored)) return errors;
    Asset* loaded = content.LoadAsset(path, errors);
    if (!loaded) return errors;
    const auto* settings = dynamic_cast<const ProjectSettings*>(loaded);
    if (!settings) {
        errors.push_back({path, "", "expected a ProjectSettings asset, found a " + loaded->Type()->name});
        return errors;
    }

    // The upper bound is the caller's own maximumDeltaTime, so that has to be set before this
    // call. A step out of range is reported, and the checks below still run.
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

    const std::vector<ContentError> layers = settings->CheckLayers();
    errors.insert(errors.end(), layers.begin(), layers.end());
    return errors;
}

} // namespace rl
