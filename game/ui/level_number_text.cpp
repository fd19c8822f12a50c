/*
 * Keeps the level number in step with the loader. Enabling subscribes to Loaded and also calls
 * Show directly, since the level may have been built before. Show reads the loader's state afresh
 * each time, so both paths end in the same result.
 */
#include "game/ui/level_number_text.h"

#include "engine/ui/localized_text.h"
#include "engine/ui/text.h"
#include "game/frame/global_event_handler.h"
#include "game/levels/level_utils.h"
#include "game/screens/required_neighbour.h"

namespace rl {

void LevelNumberText::Reflect(TypeBuilder<LevelNumberText>& t) {
    t.Base<Component>().Construct(&LevelNumberText::Construct).CheckLoaded(&LevelNumberText::CheckLoaded);
}

void LevelNumberText::CheckLoaded(std::vector<ContentProblem>& problems) {
    CheckNeighbour<ui::LocalizedText>(*this, "a LocalizedText", problems);
}

void LevelNumberText::OnEnable() {
    // Remembered apart from _levelLoader, so that OnDisable removes the handler from the loader it
    // was added to, even if Construct has set another since.
    _subscribedTo = _levelLoader;
    _subscribedTo->Loaded().Add(GlobalEventHandler::Bind<&LevelNumberText::Show>(*this));
    Show();
}

void LevelNumberText::OnDisable() {
    if (LevelLoader* loader = _subscribedTo.Get())
        loader->Loaded().Remove(GlobalEventHandler::Bind<&LevelNumberText::Show>(*this));
    _subscribedTo = nullptr;
}

void LevelNumberText::Show() {
    // A built level has at least one track; before the loader's start it has none.
    const bool loaded = _levelLoader->ActiveTrackCount() > 0;
    // Only the Text is switched off, so this component stays enabled and hears the load that turns
    // it on again.
    if (auto* text = GetComponent<ui::Text>()) text->SetEnabled(loaded);
    if (!loaded) return;
    if (auto* localized = GetComponent<ui::LocalizedText>())
        localized->SetArguments({LevelUtils::LevelNumber(_levelLoader->LoadedLevelIndex())});
}

} // namespace rl
