/*
 * Raises the main event and then the reload event. The guards come first, so a missing event
 * throws only when a raise was due.
 */
#include "game/frame/global_event_raiser.h"

#include "engine/core/errors.h"

namespace rl {

void GlobalEventRaiser::Raise() {
    if (!_nextLevelIndexProvider) return;
    if (_nextLevelIndexProvider->NextLevelIndex() == kSkippedLevelIndex) return;
    if (!_globalEvent)
        throw InvalidOperationError(DisplayName() + " has no global event to raise; set _globalEvent.");
    _globalEvent->Raise();
    if (_reloadEvent) _reloadEvent->Raise();
}

} // namespace rl
