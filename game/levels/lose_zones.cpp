/*
 * Decides when a vehicle loses the level and announces it. The kinds of zone differ in the physics
 * callback they listen to and in how they recognise a vehicle, but all of them end in
 * OnEnteredZone, which checks the zone and the shared FinishBlock before it fires. The stay zone
 * keeps its own list of the colliders inside and offers them again on each physics step.
 */
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/value_tweens.h"
#include "game/frame/game_events.h"
#include "game/levels/lose_zone_base.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace rl {

void LoseZoneBase::Reflect(TypeBuilder<LoseZoneBase>& t) {
    t.Base<Component>()
        .Construct(&LoseZoneBase::Construct)
        .Field("_loseDelay", &LoseZoneBase::_loseDelay)
        .Field("_enabled", &LoseZoneBase::_enabled)
        .CheckLoaded(&LoseZoneBase::CheckLoaded);
}

void LoseZoneBase::CheckLoaded(std::vector<ContentProblem>& problems) {
    // NaN and infinity are refused along with negative delays.
    if (!std::isfinite(_loseDelay) || _loseDelay < 0.0f)
        problems.push_back({"/_loseDelay", "expected seconds before the loss, 0 or more, found " +
                                               std::to_string(_loseDelay)});
}

// A component that is not Tagged counts as not a vehicle's, without an error.
bool LoseZoneBase::HasCarTag(const Component& component) {
    const auto* tagged = dynamic_cast<const Tagged*>(&component);
    return tagged && tagged->CompareTag(kCarTag);
}

bool LoseZoneBase::IsCarsCollider(Collider& collider) const {
    return HasCarTag(collider);
}

// A refused call leaves the zone unfired, so a collider that comes while the zone is disabled can
// still set it off later.
void LoseZoneBase::OnEnteredZone(Collider& collider) {
    if (!_enabled || _isRaised || !IsCarsCollider(collider)) return;
    FinishBlock& block = *_finishBlock;
    if (block.IsRaceDecided()) return;
    // Marked first, so that a listener of the notification that touches the zone again finds it
    // fired; the notification still reaches its listeners before Raised does.
    _isRaised = true;
    // Finish lines close before any listener runs and before the delay starts, so a vehicle that
    // rolls over the finish during a 2 second delay cannot win.
    block.Block();
    GameEvents::OnLossDecided();
    // The link ties the pending call to this zone's life. The lambda captures nothing, so it holds
    // no reference to the zone.
    if (_loseDelay > 0.0f)
        DelayedCall(GetWorld(), _loseDelay, [] { GameEvents::OnLost(); }).SetLink(*this);
    else
        GameEvents::OnLost();
    _raised.Raise(collider);
}

void LoseTrigger_OnStay::FixedUpdate() {
    std::erase_if(_inside, [](const Ref<Collider>& c) { return !c; });
    // A copy: firing runs listeners, which may let colliders go.
    const std::vector<Ref<Collider>> inside = _inside;
    // Tested again inside the loop because an earlier collider's listeners may have destroyed this
    // one. After the zone fires, the remaining calls return at once.
    for (const Ref<Collider>& collider : inside)
        if (collider) OnEnteredZone(*collider);
}

// Tracks vehicles even while the zone is disabled, which is what lets a later arming find them.
// The search for an existing entry keeps each collider in the list once.
void LoseTrigger_OnStay::OnTriggerEnter(Collider& other) {
    if (!IsCarsCollider(other)) return;
    if (std::none_of(_inside.begin(), _inside.end(),
                     [&](const Ref<Collider>& c) { return c.Get() == &other; }))
        _inside.push_back(RefTo(other));
}

void LoseTrigger_OnStay::OnTriggerExit(Collider& other) {
    std::erase_if(_inside, [&](const Ref<Collider>& c) { return c.Get() == &other; });
}

// Looks at the tag of the body, not of the collider that was hit, so untagged parts of a vehicle
// count too. A collider without a body never does.
bool LoseOnCollision::IsCarsCollider(Collider& collider) const {
    const Rigidbody* body = collider.AttachedRigidbody();
    return body && HasCarTag(*body);
}

} // namespace rl
