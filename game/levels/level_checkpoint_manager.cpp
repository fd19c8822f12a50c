/*
 * Tracks which checkpoints of track 0 were achieved in this attempt. Awake subscribes to the
 * loader and the loss events; OnLoaded then numbers the triggers, listens to them and restores a
 * kept dump; OnAchieved collects indices until the attempt is decided. The largest collected index
 * is what a caller can read back.
 */
#include "game/levels/level_checkpoint_manager.h"

#include "game/frame/game_events.h"
#include "game/levels/global_checkpoint_manager.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_track.h"

namespace rl {
namespace {

using AchievedHandler = GlobalEventHandlerOf<CheckpointTrigger&, const AchievementArgs&>;

} // namespace

void LevelCheckpointManager::Awake() {
    _levelLoader->Loaded().Add(GlobalEventHandler::Bind<&LevelCheckpointManager::OnLoaded>(*this));
    // At the fatal touch, and at the loss itself for one that came by no zone.
    GameEvents::LossDecided.Subscribe(
        GlobalEventHandler::Bind<&LevelCheckpointManager::OnAttemptDecided>(*this));
    GameEvents::Lost.Subscribe(GlobalEventHandler::Bind<&LevelCheckpointManager::OnAttemptDecided>(*this));
    _subscribed = true;
}

void LevelCheckpointManager::OnLoaded() {
    // One load per scene, so the handler takes itself off at the first call.
    _levelLoader->Loaded().Remove(GlobalEventHandler::Bind<&LevelCheckpointManager::OnLoaded>(*this));
    ILevelTrack* track = _levelLoader->GetLevelTrack(0);
    if (!track) return;
    _triggers = track->CheckpointTriggers();
    for (std::size_t i = 0; i < _triggers.size(); ++i) {
        CheckpointTrigger& trigger = *_triggers[i];
        trigger.SetIndex(static_cast<int>(i));
        trigger.Achieved().Add(AchievedHandler::Bind<&LevelCheckpointManager::OnAchieved>(*this));
    }
    CheckpointDump dump;
    if (!_globalCheckpointManager->TryGetCheckpointDump(_levelLoader->LoadedLevelIndex(), dump)) return;
    // A dump at checkpoint 2 marks 0, 1 and 2; an index past the end marks them all, a negative
    // one none. The handlers are attached above, so achievements raised from here are recorded
    // too.
    for (std::size_t i = 0; i < _triggers.size() && static_cast<int>(i) <= dump.CheckpointIndex; ++i)
        _triggers[i]->MakeAchieved();
}

void LevelCheckpointManager::OnAchieved(CheckpointTrigger& trigger, const AchievementArgs&) {
    if (_decided) return;
    _achieved.insert(trigger.Index());
}

// The set is ordered, so its last element is the largest index, whatever order the checkpoints
// were reached in.
bool LevelCheckpointManager::TryGetMaxAchievedCheckpointIndex(int& maxCheckpointIndex) const {
    if (_achieved.empty()) {
        maxCheckpointIndex = -1;
        return false;
    }
    maxCheckpointIndex = *_achieved.rbegin();
    return true;
}

// Without Awake there is nothing to undo. The loader and the triggers may be destroyed before this
// component, hence the null checks.
void LevelCheckpointManager::OnDestroy() {
    if (!_subscribed) return;
    GameEvents::LossDecided.Unsubscribe(
        GlobalEventHandler::Bind<&LevelCheckpointManager::OnAttemptDecided>(*this));
    GameEvents::Lost.Unsubscribe(GlobalEventHandler::Bind<&LevelCheckpointManager::OnAttemptDecided>(*this));
    if (LevelLoader* loader = _levelLoader.Get())
        loader->Loaded().Remove(GlobalEventHandler::Bind<&LevelCheckpointManager::OnLoaded>(*this));
    for (const Ref<CheckpointTrigger>& trigger : _triggers)
        if (trigger)
            trigger->Achieved().Remove(AchievedHandler::Bind<&LevelCheckpointManager::OnAchieved>(*this));
}

} // namespace rl
