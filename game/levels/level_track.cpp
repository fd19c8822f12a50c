/*
 * Turns a level template into playable tracks and checks a level's content. LevelTrackTemplate
 * answers for type and slot count from the prototype's LevelTrack, then copies the whole template
 * under a parent object; each copied LevelTrack gathers its own checkpoints on first request and
 * raises its finish at most once. CheckLoaded adds to a list instead of throwing, so a single pass
 * can name several faults of the same level.
 */
#include "game/levels/level_track.h"

#include "engine/assets/template.h"
#include "engine/core/errors.h"
#include "engine/scene/game_object.h"
#include "game/frame/injection.h"
#include "game/frame/resolver.h"

#include <string>

namespace rl {

void LevelTrack::Reflect(TypeBuilder<LevelTrack>& t) {
    t.Base<Component>()
        .Implements<ILevelTrack>()
        .Field("_playerOrigin", &LevelTrack::_playerOrigin)
        .Field("_tracksCount", &LevelTrack::_tracksCount)
        .Field("_timeLimit", &LevelTrack::_timeLimit)
        .Field("_type", &LevelTrack::_type)
        .Field("_checkpointsOrigin", &LevelTrack::_checkpointsOrigin)
        .CheckLoaded(&LevelTrack::CheckLoaded);
}

// The optional being set, not the vector being filled, marks the search as done, so a level
// without checkpoints is searched once too. Checkpoints added under the origin after the first
// call are not picked up.
const std::vector<Ref<CheckpointTrigger>>& LevelTrack::CheckpointTriggers() {
    if (!_checkpointTriggers) {
        _checkpointTriggers.emplace();
        if (_checkpointsOrigin) {
            std::vector<Component*> found;
            // Inactive ones too: a checkpoint's number must not change as others switch off.
            _checkpointsOrigin->GetComponentsInChildren(TypeOf<CheckpointTrigger>(), true, found);
            for (Component* trigger : found)
                _checkpointTriggers->push_back(RefTo(*static_cast<CheckpointTrigger*>(trigger)));
        }
    }
    return *_checkpointTriggers;
}

void LevelTrack::OnFinished() {
    if (_isFinished) return;
    // Set before the event is raised, so a listener that leads back here returns at once.
    _isFinished = true;
    _finished.Raise(*this);
}

void LevelTrack::CheckLoaded(std::vector<ContentProblem>& problems) {
    // A copy's components get their dependencies (the slot's vehicle among them) only from a
    // Resolver of the copy: the scene's own passes are over before the level is copied.
    std::vector<Component*> components;
    GetGameObject().GetComponentsInChildren(TypeOf<Component>(), true, components);
    for (const Component* component : components) {
        if (!Injection::HasAtLeastOneConstructor(component)) continue;
        const GameObject* above = &component->GetGameObject();
        // Climbs to the nearest Resolver but no higher than the level's root, so one above the
        // level does not count. With root > A > B and a Resolver on A, a component on B passes
        // while one on the root is reported.
        while (above && !above->GetComponent<Resolver>() && above != &GetGameObject())
            above = above->Parent();
        if (above && above->GetComponent<Resolver>()) continue;
        problems.push_back({"", "expected a Resolver on the level's root object, as " +
                                    component->DisplayName() + " takes dependencies; found none"});
        // One report is enough, as a Resolver on the root would cover every component below it.
        break;
    }
    if (!_playerOrigin)
        problems.push_back({"/_playerOrigin", "expected the object the vehicles start at, found none"});
    if (_tracksCount < 1)
        problems.push_back(
            {"/_tracksCount", "expected at least 1 track slot, found " + std::to_string(_tracksCount)});
    // Written as a negation so that NaN, which fails every comparison, is reported as well.
    if (!(_timeLimit > 0.0f))
        problems.push_back({"/_timeLimit", "expected seconds above 0, found " + std::to_string(_timeLimit)});
}

// Keeps pointers to the template and its prototype's LevelTrack, so the template must outlive this
// object.
LevelTrackTemplate::LevelTrackTemplate(const Template& level)
    : _template(&level)
    , _track(level.PrototypeRoot().GetComponent<LevelTrack>()) {
    if (!_track) throw InvalidOperationError(level.Name() + ": the level template's root has no LevelTrack.");
}

ILevelTrack& LevelTrackTemplate::CreateInstance(GameObject& parent) const {
    GameObject& copy = _template->Instantiate(parent.GetWorld(), parent.GetScene(), {{}, {}, &parent});
    return *copy.GetComponent<LevelTrack>();
}

} // namespace rl
