/*
 * Ties a finish line to its attempt and its track. Awake fetches the shared FinishBlock and finds
 * the track, then a collider that passes the block and tag tests leads to Finish, which decides
 * the race, tells the track and raises the entered event.
 */
#include "engine/core/errors.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "game/frame/di.h"
#include "game/levels/level_finish_trigger.h"
#include "game/levels/level_track.h"

namespace rl {

void FinishBase::Awake() {
    if (!Di::TryResolveGlobally(_finishBlock))
        throw InvalidOperationError(DisplayName() + ": no container offers a FinishBlock; the game scene's "
                                                    "CompositionRoot makes one for each attempt.");
}

void LevelFinishTrigger::Reflect(TypeBuilder<LevelFinishTrigger>& t) {
    t.Base<FinishBase>()
        .Field("_levelTrack", &LevelFinishTrigger::_levelTrack)
        .Field("_tag", &LevelFinishTrigger::_tag);
}

void LevelFinishTrigger::Awake() {
    FinishBase::Awake();
    // A track set in data is kept. Otherwise the climb starts at the parent, so the nearest
    // LevelTrack above wins and the line's own object is not searched.
    if (!_levelTrack)
        for (GameObject* above = GetGameObject().Parent(); above && !_levelTrack; above = above->Parent())
            if (auto* track = above->GetComponent<LevelTrack>()) _levelTrack = RefTo(*track);
    if (!_levelTrack)
        throw InvalidOperationError(DisplayName() +
                                    ": /_levelTrack: the finish line has no track; set it or put the "
                                    "line below the level's LevelTrack.");
    _levelTrack->SetFinish(Ref<IFinish>(this, Id()));
}

void LevelFinishTrigger::OnTriggerEnter(Collider& other) {
    if (IsBlocked() || !other.CompareTag(_tag)) return;
    Finish();
}

void LevelFinishTrigger::Finish() {
    // Several parts of one vehicle can enter in the same step: the first finishes the track.
    if (!Enabled()) return;
    // Set before the track is told, so whatever OnFinished sets off already finds the race
    // decided.
    Block().DecideRace();
    _levelTrack->OnFinished();
    // This is the latch tested at the top, closed before the Entered listeners run.
    SetEnabled(false);
    OnEntered();
}

} // namespace rl
