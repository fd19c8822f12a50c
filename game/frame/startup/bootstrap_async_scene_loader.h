#pragma once
// The start-up loading screen: preloads the current level's template, then loads the game scene
// with its activation held until the bar is full, then lets it replace the start-up scene.
//
// The bar spans the two phases: the template load fills its first half, the scene load (whose
// progress stops at 0.9 while activation is held) its second. The shown value moves towards the
// phase's progress by at most _progressFillSpeed per second of real time (so a frozen game does
// not stop it), never overshoots and never moves back; nor does a phase's percent. Every update
// writes the bar to the `_progressFill` slider (its fill, a UI image, shows the value) and the
// status line ("Loading first level 40%...", loading_status.h) to the `_progressText`, and logs the
// line when it changes. The messages are the string table's (`ui.loading.*`); until the tables are
// in, the line is empty.
// `_progressText` is a Text or a LocalizedText: a LocalizedText is switched off, its Text worded by
// the loader from the same tables, so that the two do not write over each other. Both fields are
// required: a start-up scene without them is a load error naming the field.
//
// A template that fails to load is tried again (kAttempts in all, kRetryDelay seconds apart, each
// retry a warning). When the level cannot be had at all (the last attempt failed, or there is no
// level sequence to pick it from) or the game scene does not load, the loader logs why as an
// error and ends the run with exit code 1: a game scene without its level would fail the same
// way. The run ends at once, so the message is in the log, not on the loading screen.

#include "engine/core/type_builder.h"
#include "engine/scene/async_scene_load.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

#include <optional>
#include <string>
#include <vector>

namespace rl {

namespace ui {
class Slider;
class Text;
} // namespace ui

struct AssetReference;
class INextLevelIndexProvider;
class LevelSequence;
class LevelTemplateCache;

class Bootstrap_AsyncSceneLoader final : public Component {
public:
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
    void CheckLoaded(std::vector<ContentProblem>& problems);

protected:
    void Awake() override;

private:
    Routine Load();
    // Starts a phase spanning min..max of the bar.
    void BeginPhase(float min, float max);
    // Moves towards `fraction` of the phase and shows it, with the percent of the phase's load
    // `progress` when there is one.
    void MoveBar(float fraction, const char* messageKey, std::optional<double> progress);
    // Writes the bar and the status line (the message of `messageKey`, and the percent of
    // `progress` when there is one) to the screen and the log.
    void ShowBar(const char* messageKey, std::optional<double> progress);
    void SetStatus(std::string status);
    // The start cannot go on: says why and ends the run.
    void Fail(std::string status);
    // The template of the level to play, or null after Fail.
    const AssetReference* NextLevelTemplate();
    // The game scene's load, held; none after Fail.
    std::optional<SceneLoadOperation> LoadGameScene();

    int _index = 1;
    float _progressFillSpeed = 10.0f;
    Ref<Component> _progressText; // a Text or a LocalizedText
    Ref<ui::Slider> _progressFill;

    Ref<LevelSequence> _levelSequence;
    Ref<LevelTemplateCache> _templateCache;
    Ref<INextLevelIndexProvider> _nextLevelIndexProvider;
    Ref<ui::Text> _text;
    bool _started = false;
    float _current = 0.0f, _min = 0.0f, _max = 0.0f, _shown = 0.0f;
    int _percent = 0; // of the phase's load, as shown
    std::string _status;
};

} // namespace rl
