#pragma once
// The designer's settings for the whole game, read once as the world starts from the content
// folder's assets/project_settings.json, when it has one:
//
//     {"asset": "ProjectSettings", "fields": {"_fixedDeltaTime": 0.02, "_maxFixedStepsPerFrame": 4,
//      "_layers": ["Default", "Vehicle", "Debris"], "_ignoredLayerCollisions": [["Vehicle", "Debris"]]}}
//
// Fields left out keep the engine's defaults (FrameTime; one layer, "Default", colliding with
// itself). The physics layers: `_layers` names layer n at index n (up to 32; "" for a layer left
// unnamed, and layer 0 is "Default" unless named), `_ignoredLayerCollisions` the pairs of layers
// that neither collide nor trigger each other (a layer may be paired with itself); every other
// pair does.

#include "engine/assets/content_error.h"
#include "engine/core/frame_time.h"
#include "engine/core/type_builder.h"
#include "engine/scene/asset.h"
#include "platform/physics.h"

#include <array>
#include <string>
#include <vector>

namespace rl {

class Content;

// The layers as the physics takes them: names by number, and which pairs meet.
struct PhysicsLayers {
    std::array<std::string, kLayerCount> names;
    CollisionMatrix matrix;
};

class ProjectSettings final : public Asset {
public:
    static constexpr const char* kPath = "assets/project_settings.json";
    // The range a designer may choose from: shorter steps cost a physics step each for nothing
    // visible; a longer limit lets one slow frame make the next slower still.
    static constexpr double kMinFixedDeltaTime = 0.001;
    static constexpr int kMaxFixedStepsLimit = 8;

    double FixedDeltaTime() const { return _fixedDeltaTime; }
    int MaxFixedStepsPerFrame() const { return _maxFixedStepsPerFrame; }
    // What the fields say of the layers, leaving out what CheckLayers reports.
    PhysicsLayers Layers() const;
    std::array<std::string, kLayerCount> LayerNames() const;
    // What is wrong with the layer fields, at their JSON Pointers.
    std::vector<ContentError> CheckLayers() const;

    static void Reflect(TypeBuilder<ProjectSettings>& t) {
        t.Base<Asset>()
            .Field("_fixedDeltaTime", &ProjectSettings::_fixedDeltaTime)
            .Field("_maxFixedStepsPerFrame", &ProjectSettings::_maxFixedStepsPerFrame)
            .Field("_layers", &ProjectSettings::_layers)
            .Field("_ignoredLayerCollisions", &ProjectSettings::_ignoredLayerCollisions);
    }

private:
    double _fixedDeltaTime = FrameTime{}.fixedDeltaTime;
    int _maxFixedStepsPerFrame = FrameTime{}.maxFixedStepsPerFrame;
    std::vector<std::string> _layers;
    std::vector<std::vector<std::string>> _ignoredLayerCollisions;
};

// Loads the project settings of `content` into `time`, if the file is there, and checks its layers
// (which the physics reads from the loaded settings). Answers what is wrong with it; a field in
// error (or a file that does not load) leaves that default in place.
std::vector<ContentError> ApplyProjectSettings(Content& content, FrameTime& time);

} // namespace rl
