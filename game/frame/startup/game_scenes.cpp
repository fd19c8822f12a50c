/*
 * Registers both scene files with the world, each wrapped so that a failed build ends the run,
 * then loads the start-up scene and turns its content errors into a returned list.
 */
#include "game/frame/startup/game_scenes.h"

#include "engine/assets/content.h"
#include "engine/assets/template_loading.h"
#include "engine/scene/world.h"

#include <filesystem>

namespace rl {
namespace {

ScenePreparation EndingTheRunIfUnbuildable(World& world, ScenePreparation prepare) {
    // Only the build step is guarded; an exception from prepare itself passes through without a
    // Quit here. The world is held by reference and must outlive the returned function.
    return [&world, prepare = std::move(prepare)](LoadProgress& progress) -> SceneBuilder {
        return [&world, build = prepare(progress)](Scene& scene) {
            try {
                build(scene);
            } catch (...) {
                world.Quit(1);
                throw; // for the world to log, or for StartGame to answer
            }
        };
    };
}

void RegisterSceneFile(World& world, const char* name, std::string path) {
    world.RegisterPreparedScene(
        name, EndingTheRunIfUnbuildable(world, PrepareSceneFile(world.GetContent(), std::move(path))));
}

} // namespace

std::vector<ContentError> StartGame(World& world) {
    const std::filesystem::path& root = world.GetContent().Root();
    std::error_code error;
    // The error_code form makes a path that cannot be examined count as no folder instead of
    // throwing.
    if (!std::filesystem::is_directory(root, error))
        return {{root.generic_string(), "", "no such content folder"}};
    RegisterSceneFile(world, kStartupScene, "scenes/startup.json");
    RegisterSceneFile(world, kGameScene, "scenes/game.json");
    try {
        world.LoadScene(kStartupScene);
    } catch (const ContentLoadError& e) {
        // Other exception types are not caught and reach the caller.
        return e.Errors();
    }
    return {};
}

} // namespace rl
