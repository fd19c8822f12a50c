/*
 * Passes the loader's CarFinished on as designer-assigned global events for as long as the
 * component is enabled. The loader reports a slot index, which is compared with the configured
 * player slot and with the loader's recorded winner, so one finish can raise both events, one or
 * neither.
 */
#include "game/levels/global_level_result_event_trigger.h"

#include "game/levels/level_loader.h"

#include <string>

namespace rl {
namespace {

using FinishedHandler = GlobalEventHandlerOf<LevelLoader&, int>;

} // namespace

void GlobalLevelResultEventTrigger::Reflect(TypeBuilder<GlobalLevelResultEventTrigger>& t) {
    t.Base<Component>()
        .Construct(&GlobalLevelResultEventTrigger::Construct)
        .Field("_victoryEvent", &GlobalLevelResultEventTrigger::_victoryEvent)
        .Field("_playerFinishEvent", &GlobalLevelResultEventTrigger::_playerFinishEvent)
        .Field("_playerIndex", &GlobalLevelResultEventTrigger::_playerIndex)
        .CheckLoaded(&GlobalLevelResultEventTrigger::CheckLoaded);
}

// Reports each fault separately, so one load can list all three.
void GlobalLevelResultEventTrigger::CheckLoaded(std::vector<ContentProblem>& problems) {
    if (!_victoryEvent)
        problems.push_back({"/_victoryEvent", "expected the global event of a decided race, found none"});
    if (!_playerFinishEvent)
        problems.push_back(
            {"/_playerFinishEvent", "expected the global event of the player's finish, found none"});
    if (_playerIndex < 0)
        problems.push_back({"/_playerIndex", "expected the player's track slot (0 or more), found " +
                                                 std::to_string(_playerIndex)});
}

// Remembers the loader subscribed to, so that OnDisable leaves that same one even if Construct has
// since set another.
void GlobalLevelResultEventTrigger::OnEnable() {
    _subscribedTo = _levelLoader;
    _subscribedTo->CarFinished().Add(
        FinishedHandler::Bind<&GlobalLevelResultEventTrigger::OnCarFinished>(*this));
}

void GlobalLevelResultEventTrigger::OnDisable() {
    if (LevelLoader* loader = _subscribedTo.Get())
        loader->CarFinished().Remove(
            FinishedHandler::Bind<&GlobalLevelResultEventTrigger::OnCarFinished>(*this));
    _subscribedTo = nullptr;
}

// Relies on the loader recording the winner before it raises CarFinished. With player slot 0, slot
// 1 finishing first raises only the victory event; slot 0 finishing later raises only the
// player's.
void GlobalLevelResultEventTrigger::OnCarFinished(LevelLoader& loader, int slot) {
    if (slot == _playerIndex && _playerFinishEvent) _playerFinishEvent->Raise();
    if (loader.WinnerIndex() == slot && _victoryEvent) _victoryEvent->Raise();
}

} // namespace rl
