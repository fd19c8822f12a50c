#include "game/levels/checkpoint_trigger.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

namespace rl {

glm::vec3 CheckpointTrigger::Position() const {
    return GetGameObject().Position();
}

void CheckpointTrigger::OnTriggerEnter(Collider& other) {
    // A loose collider (debris, a prop) or another body passing through is no vehicle.
    const Rigidbody* body = other.AttachedRigidbody();
    if (!body || !body->CompareTag(kCarTag)) return;
    Achieve(false);
}

void CheckpointTrigger::Achieve(bool forced) {
    if (_isAchieved) return;
    _isAchieved = true;
    _achieved.Raise(*this, AchievementArgs{forced});
}

} // namespace rl
