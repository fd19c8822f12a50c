/*
 * Runs the start-up loading as one routine that is resumed frame by frame and drives the bar and
 * status line as it goes. Awake picks the text to write to, Construct hands in the level services,
 * and both must have run before LoadNextScene starts Load. Load picks a level, loads its template
 * with retries, then loads the game scene and releases it. Its waiting loops go through MoveBar,
 * which limits the speed and passes on to ShowBar for the output. A step that cannot succeed calls
 * Fail and the routine ends there.
 */
#include "game/frame/startup/bootstrap_async_scene_loader.h"

#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/localized_text.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/frame/startup/loading_status.h"
#include "game/levels/level_progress.h"
#include "game/levels/level_sequence.h"
#include "game/levels/level_template_cache.h"
#include "game/levels/level_utils.h"
#include "platform/locales.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace rl {
namespace {

// The phases' messages in the string tables.
constexpr const char* kFirstLevelKey = "ui.loading.first_level";
constexpr const char* kSceneKey = "ui.loading.scene";
// Shown with no progress, so its line carries no percent.
constexpr const char* kActivatingKey = "ui.loading.activating";

} // namespace

// _progressText is declared as a plain Component because two kinds of text fit it; CheckLoaded
// narrows the choice.
void Bootstrap_AsyncSceneLoader::Reflect(TypeBuilder<Bootstrap_AsyncSceneLoader>& t) {
    t.Base<Component>()
        .Construct(&Bootstrap_AsyncSceneLoader::Construct)
        .Method("LoadNextScene", &Bootstrap_AsyncSceneLoader::LoadNextScene)
        .Field("_index", &Bootstrap_AsyncSceneLoader::_index)
        .Field("_progressFillSpeed", &Bootstrap_AsyncSceneLoader::_progressFillSpeed)
        .Field("_progressText", &Bootstrap_AsyncSceneLoader::_progressText)
        .Field("_progressFill", &Bootstrap_AsyncSceneLoader::_progressFill)
        .CheckLoaded(&Bootstrap_AsyncSceneLoader::CheckLoaded);
}

// Adds to the list instead of throwing, so one load can report both fields. A component of the
// wrong kind is named in the message, to tell it from an empty field.
void Bootstrap_AsyncSceneLoader::CheckLoaded(std::vector<ContentProblem>& problems) {
    Component* text = _progressText.Get();
    if (!text)
        problems.push_back(
            {"/_progressText", "expected a Text or a LocalizedText for the status line, found none"});
    else if (!dynamic_cast<ui::Text*>(text) && !dynamic_cast<ui::LocalizedText*>(text))
        problems.push_back(
            {"/_progressText",
             "expected a Text or a LocalizedText for the status line, found " + text->DisplayName()});
    if (!_progressFill.Get())
        problems.push_back({"/_progressFill", "expected a Slider for the progress bar, found none"});
}

// Settles on the one Text that ShowBar writes to. For a LocalizedText that is the Text on the same
// object; if there is none, _text stays empty and the status reaches only Status() and the log.
void Bootstrap_AsyncSceneLoader::Awake() {
    Component* text = _progressText.Get();
    if (auto* localized = dynamic_cast<ui::LocalizedText*>(text)) {
        localized->SetEnabled(false);
        if (auto* beside = localized->GetComponent<ui::Text>()) _text = RefTo(*beside);
    } else if (auto* plain = dynamic_cast<ui::Text*>(text)) {
        _text = RefTo(*plain);
    }
}

void Bootstrap_AsyncSceneLoader::Construct(Ref<LevelSequence> levelSequence,
                                           Ref<LevelTemplateCache> templateCache,
                                           Ref<INextLevelIndexProvider> nextLevelIndexProvider) {
    _levelSequence = levelSequence;
    _templateCache = templateCache;
    _nextLevelIndexProvider = nextLevelIndexProvider;
}

// The flag is set before the routine starts and is never reset, so a second call does nothing,
// even after a failed load.
void Bootstrap_AsyncSceneLoader::LoadNextScene() {
    if (_started) return;
    _started = true;
    StartRoutine(Load());
}

// Resets the phase's own progress but not _shown, so the bar keeps its place. _percent must go
// back to 0 because ShowBar only ever raises it: a phase following one that reached 100 would read
// 100 from its first frame.
void Bootstrap_AsyncSceneLoader::BeginPhase(float min, float max) {
    _current = 0.0f;
    _percent = 0;
    _min = min;
    _max = max;
}

void Bootstrap_AsyncSceneLoader::MoveBar(float fraction, const char* messageKey,
                                         std::optional<double> progress) {
    const float step = _progressFillSpeed * static_cast<float>(GetWorld().Time().unscaledDeltaTime);
    // Clamping the target to one step either side of _current moves towards it without passing it.
    // With _current 0.2, a step of 0.16 and a target of 0.8 the result is 0.36; a target of 0.3 is
    // reached exactly.
    _current = std::clamp(fraction, _current - step, _current + step);
    _current = std::clamp(_current, 0.0f, 1.0f);
    // Maps the phase onto its part of the bar: 0.36 in the phase 0.5..1 gives 0.68. The max holds
    // the bar still when _current falls, as it does after BeginPhase.
    _shown = std::max(_shown, _min + (_max - _min) * _current);
    ShowBar(messageKey, progress);
}

void Bootstrap_AsyncSceneLoader::ShowBar(const char* messageKey, std::optional<double> progress) {
    if (ui::Slider* fill = _progressFill.Get()) fill->SetNormalizedValue(_shown);
    // A scene load's progress can dip as its parts come in; the percent, like the bar, does not.
    if (progress) _percent = std::max(_percent, LoadingPercent(*progress));
    // Like a LocalizedText: nothing until the tables are in, the key itself without a locales system.
    ILocales* locales = GetWorld().FindSystem<ILocales>();
    // Stays empty while the tables are not ready, which also blanks the text on screen.
    std::string line;
    if (!locales || locales->IsReady())
        line = LoadingStatusLine(locales ? locales->Text(messageKey) : messageKey,
                                 progress ? std::optional<int>(_percent) : std::nullopt);
    if (ui::Text* text = _text.Get()) text->SetText(line);
    SetStatus(std::move(line));
}

// Called for every frame of a load, so the comparison keeps a line that has not changed out of the
// log. An empty line is stored but not logged.
void Bootstrap_AsyncSceneLoader::SetStatus(std::string status) {
    if (status == _status) return;
    _status = std::move(status);
    if (!_status.empty()) log::Info(this, "{}", _status);
}

// Bypasses SetStatus so that the message is logged as an error even if it equals the current
// status. Callers return straight after it, as nothing more should be loaded once the run is
// ending.
void Bootstrap_AsyncSceneLoader::Fail(std::string status) {
    _status = std::move(status);
    log::Error(this, "{}", _status);
    GetWorld().Quit(1);
}

const AssetReference* Bootstrap_AsyncSceneLoader::NextLevelTemplate() {
    static constexpr const char* kCannot = "Could not load the first level: ";
    // If both are missing, the level sequence is the one named.
    if (!_levelSequence || !_nextLevelIndexProvider) {
        Fail(std::string(kCannot) + "the start-up scene offers no " +
             (_levelSequence ? "level progress." : "level sequence."));
        return nullptr;
    }
    // Read once: a damaged stored index warns as it is read.
    const int index = _nextLevelIndexProvider->NextLevelIndex();
    try {
        // Kept as a reference because its address is returned and Load uses it across frames and
        // retries; a local copy would be gone by then.
        const AssetReference& level = LevelUtils::GetLevelTemplate(_levelSequence.Get(), index);
        log::Info(this, "Level {} plays {}", LevelUtils::LevelNumber(index), level.path);
        return &level;
    } catch (const std::exception& e) {
        Fail(kCannot + std::string(e.what()));
        return nullptr;
    }
}

// Handles only what is thrown while the load is being started. An error that comes up during the
// load is read from the operation in Load.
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
        // A retry starts from where the bar stands: if the first attempt failed at 0.3, the second
        // fills 0.3 to 0.5. Starting from 0 would leave the bar still until the new load had
        // caught up.
        BeginPhase(_shown, 0.5f);
        TemplateLoad load = _templateCache->LoadAsync(*level);
        // A load that is already done skips this loop, so the bar may still be short of 0.5
        // afterwards; the next phase's lower bound lifts it.
        while (!load.IsDone()) {
            MoveBar(static_cast<float>(load.Progress()), kFirstLevelKey, load.Progress());
            co_await NextFrame();
        }
        if (load.Succeeded()) break;
        // Tested before the wait, so the last failure ends the run without another delay: three
        // attempts have at most two waits between them.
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
    // A held load leaves the loop by its progress. IsDone is needed for one that ends below that
    // mark, which would otherwise be waited for without end.
    while (scene.Progress() < kLoadingFullAt && !scene.IsDone()) {
        // The bar needs the progress scaled to the phase, while the percent gets it raw because
        // LoadingPercent scales it itself. At 0.45 the phase is half done, so the bar heads for
        // 0.75 and the line reads 50%.
        MoveBar(static_cast<float>(scene.Progress() / kLoadingFullAt), kSceneKey, scene.Progress());
        co_await NextFrame();
    }
    // Checked before activation is allowed, so a failed load is never released.
    if (!scene.Error().empty()) {
        Fail("Could not load the game: " + scene.Error());
        co_return;
    }
    // Held at its end: it reads 100% for a frame, then the bar is full as the scene comes in.
    ShowBar(kSceneKey, scene.Progress());
    co_await NextFrame();
    // Set directly, because the speed limit can leave the bar behind a load that finished quickly.
    _current = 1.0f;
    _shown = 1.0f;
    ShowBar(kActivatingKey, std::nullopt);
    // Comes last, since the scene this component belongs to is replaced once activation is
    // allowed.
    scene.AllowSceneActivation(true);
}

} // namespace rl
