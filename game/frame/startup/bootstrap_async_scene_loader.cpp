#include "game/frame/startup/bootstrap_async_scene_loader.h"

#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/levels/level_progress.h"
#include "game/levels/level_sequence.h"
#include "game/levels/level_template_cache.h"
#include "game/levels/level_utils.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace rl {

void Bootstrap_AsyncSceneLoader::Reflect(TypeBuilder<Bootstrap_AsyncSceneLoader>& t) {
    t.Base<Component>()
        .Construct(&Bootstrap_AsyncSceneLoader::Construct)
        .Method("LoadNextScene", &Bootstrap_AsyncSceneLoader::LoadNextScene)
        .Field("_index", &Bootstrap_AsyncSceneLoader::_index)
        .Field("_progressFillSpeed", &Bootstrap_AsyncSceneLoader::_progressFillSpeed);
}

void Bootstrap_AsyncSceneLoader::Construct(Ref<LevelSequence> levelSequence,
                                           Ref<LevelTemplateCache> templateCache,
                                           Ref<INextLevelIndexProvider> nextLevelIndexProvider) {
    _levelSequence = levelSequence;
    _templateCache = templateCache;
    _nextLevelIndexProvider = nextLevelIndexProvider;
}

void Bootstrap_AsyncSceneLoader::LoadNextScene() {
    if (_started) return;
    _started = true;
    StartRoutine(Load());
}

void Bootstrap_AsyncSceneLoader::BeginPhase(float min, float max) {
    _current = 0.0f;
    _min = min;
    _max = max;
}

void Bootstrap_AsyncSceneLoader::MoveBar(float fraction, const char* message, bool withPercent) {
    const float step = _progressFillSpeed * static_cast<float>(GetWorld().Time().unscaledDeltaTime);
    _current = std::clamp(fraction, _current - step, _current + step);
    _current = std::clamp(_current, 0.0f, 1.0f);
    _shown = std::max(_shown, _min + (_max - _min) * _current);
    SetStatus(withPercent ? std::string(message) + " " +
                                std::to_string(static_cast<int>(std::lround(_shown * 100))) + "%..."
                          : std::string(message) + "...");
}

void Bootstrap_AsyncSceneLoader::SetStatus(std::string status) {
    if (status == _status) return;
    _status = std::move(status);
    log::Info(this, "{}", _status);
}

void Bootstrap_AsyncSceneLoader::Fail(std::string status) {
    _status = std::move(status);
    log::Error(this, "{}", _status);
    GetWorld().Quit(1);
}

const AssetReference* Bootstrap_AsyncSceneLoader::NextLevelTemplate() {
    static constexpr const char* kCannot = "Could not load the first level: ";
    if (!_levelSequence || !_nextLevelIndexProvider) {
        Fail(std::string(kCannot) + "the start-up scene offers no " +
             (_levelSequence ? "level progress." : "level sequence."));
        return nullptr;
    }
    // Read once: a damaged stored index warns as it is read.
    const int index = _nextLevelIndexProvider->NextLevelIndex();
    try {
        const AssetReference& level = LevelUtils::GetLevelTemplate(_levelSequence.Get(), index);
        log::Info(this, "Level {} plays {}", LevelUtils::LevelNumber(index), level.path);
        return &level;
    } catch (const std::exception& e) {
        Fail(kCannot + std::string(e.what()));
        return nullptr;
    }
}

std::optional<SceneLoadOperation> Bootstrap_AsyncSceneLoader::LoadGameScene() {
    try {
        return GetWorld().LoadSceneAsync(GetWorld().SceneNameAt(_index));
    } catch (const std::exception& e) { // an _index that names no scene
        Fail("Could not load the game: " + std::string(e.what()));
        return std::nullopt;
    }
}

Routine Bootstrap_AsyncSceneLoader::Load() {
    // Phase 1: the first level's template fills the first half of the bar.
    const AssetReference* level = NextLevelTemplate();
    if (!level) co_return;
    for (int attempt = 1;; ++attempt) {
        BeginPhase(_shown, 0.5f);
        TemplateLoad load = _templateCache->LoadAsync(*level);
        while (!load.IsDone()) {
            MoveBar(static_cast<float>(load.Progress()), "Loading first level", true);
            co_await NextFrame();
        }
        if (load.Succeeded()) break;
        if (attempt == kAttempts) {
            Fail("Could not load the first level (" + std::to_string(kAttempts) +
                 " attempts): " + load.Error());
            co_return;
        }
        log::Warning(this, "Level template {} did not load (attempt {} of {}; trying again): {}", level->path,
                     attempt, kAttempts, load.Error());
        co_await WaitSecondsRealtime(kRetryDelay);
    }

    // Phase 2: the game scene, held at 0.9 until the bar is full, fills the second half.
    BeginPhase(0.5f, 1.0f);
    std::optional<SceneLoadOperation> started = LoadGameScene();
    if (!started) co_return;
    SceneLoadOperation& scene = *started;
    while (scene.Progress() < MaxSceneLoadProgress && !scene.IsDone()) {
        MoveBar(static_cast<float>(scene.Progress()) / MaxSceneLoadProgress, "Loading scene", true);
        co_await NextFrame();
    }
    if (!scene.Error().empty()) {
        Fail("Could not load the game: " + scene.Error());
        co_return;
    }
    co_await NextFrame();
    _current = 1.0f;
    _shown = 1.0f;
    SetStatus("Activating scene...");
    scene.AllowSceneActivation(true);
}

} // namespace rl
