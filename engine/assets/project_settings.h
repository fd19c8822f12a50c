#pragma once
// The designer's settings for the whole game, read once as the world starts from the content
// folder's assets/project_settings.json, when it has one:
//
//     {"asset": "ProjectSettings", "fields": {"_fixedDeltaTime": 0.02, "_maxFixedStepsPerFrame": 4}}
//
// Fields left out keep the engine's defaults (FrameTime).

#include "engine/assets/content_error.h"
#include "engine/core/frame_time.h"
#include "engine/core/type_builder.h"
#include "engine/scene/asset.h"

#include <vector>

namespace rl {

class Content;

class ProjectSettings final : public Asset {
public:
    static constexpr const char* kPath = "assets/project_settings.json";
    // The range a designer may choose from: shorter steps cost a physics step each for nothing
    // visible; a longer limit lets one slow frame make the next slower still.
    static constexpr double kMinFixedDeltaTime = 0.001;
    static constexpr int kMaxFixedStepsLimit = 8;

    double FixedDeltaTime() const { return _fixedDeltaTime; }
    int MaxFixedStepsPerFrame() const { return _maxFixedStepsPerFrame; }

    static void Reflect(TypeBuilder<ProjectSettings>& t) {
        t.Base<Asset>()
            .Field("_fixedDeltaTime", &ProjectSettings::_fixedDeltaTime)
            .Field("_maxFixedStepsPerFrame", &ProjectSettings::_maxFixedStepsPerFrame);
    }

private:
    double _fixedDeltaTime = FrameTime{}.fixedDeltaTime;
    int _maxFixedStepsPerFrame = FrameTime{}.maxFixedStepsPerFrame;
};

// Loads the project settings of `content` into `time`, if the file is there. Answers what is wrong
// with it; a field in error (or a file that does not load) leaves that default in place.
std::vector<ContentError> ApplyProjectSettings(Content& content, FrameTime& time);

} // namespace rl
