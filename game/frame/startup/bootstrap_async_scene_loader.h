#pragma once
// The start-up loading screen: preloads the current level's template, then loads the game scene
// with its activation held until the bar is full, then lets it replace the start-up scene.
//
// The bar spans the two phases: the template load fills its first half, the scene load (whose
// progress stops at 0.9 while activation is held) its second. The shown value moves towards the
// phase's progress by at most _progressFillSpeed per second of real time (so a frozen game does
// not stop it), never overshoots and never moves back. Until the loading screen has a window to
// draw in, the status line ("Loading first level 40%...") goes to the log when it changes.
//
// A template that fails to load is tried again (kAttempts in all, kRetryDelay seconds apart, each
// retry a warning). When the level cannot be had at all (the last attempt failed, or there is no
// level sequence to pick it from) or the game scene does not load, the loader logs why as an
// error and ends the run with exit code 1: a game scene without its level would fail the same
// way. There is no window to keep the message on screen yet, so nothing waits for the player.

#include "engine/core/type_builder.h"
#include "engine/scene/async_scene_load.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

#include <optional>
#include <string>

namespace rl {

struct AssetReference;
class INextLevelIndexProvider;
class LevelSequence;
class LevelTemplateCache;

class Bootstrap_AsyncSceneLoader final : public Component {
public:
    static constexpr float MaxSceneLoadProgress = 0.9f;
    static constexpr int kAttempts = 3;
    static constexpr double kRetryDelay = 1.0;

    void Construct(Ref<LevelSequence> levelSequence, Ref<LevelTemplateCache> templateCache,
                   Ref<INextLevelIndexProvider> nextLevelIndexProvider);

    // Starts the loading routine, once.
    void LoadNextScene();

    // The bar as shown, 0..1, and its status line.
    float ShownProgress() const { return _shown; }
    const std::string& Status() const { return _status; }

    static void Reflect(TypeBuilder<Bootstrap_AsyncSceneLoader>& t);

private:
    Routine Load();
    // Starts a phase spanning min..max of the bar.
    void BeginPhase(float min, float max);
    // Moves towards `fraction` of the phase and shows it.
    void MoveBar(float fraction, const char* message, bool withPercent);
    void SetStatus(std::string status);
    // The start cannot go on: says why and ends the run.
    void Fail(std::string status);
    // The template of the level to play, or null after Fail.
    const AssetReference* NextLevelTemplate();
    // The game scene's load, held; none after Fail.
    std::optional<SceneLoadOperation> LoadGameScene();

    int _index = 1;
    float _progressFillSpeed = 10.0f;

    Ref<LevelSequence> _levelSequence;
    Ref<LevelTemplateCache> _templateCache;
    Ref<INextLevelIndexProvider> _nextLevelIndexProvider;
    bool _started = false;
    float _current = 0.0f, _min = 0.0f, _max = 0.0f, _shown = 0.0f;
    std::string _status;
};

} // namespace rl
