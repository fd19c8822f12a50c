#include "game/frame/entities/basic_despawnable_object.h"

#include "engine/scene/game_object.h"

namespace rl {

bool BasicDespawnableObject::IsSpawned() const {
    return GetGameObject().ActiveSelf();
}

void BasicDespawnableObject::Spawn(glm::vec3 position, glm::quat rotation) {
    GameObject& object = GetGameObject();
    object.SetPosition(position);
    object.SetRotation(rotation);
    object.SetActive(true);
}

void BasicDespawnableObject::Despawn() {
    GetGameObject().SetActive(false);
    _despawned.Raise(*this);
}

void BasicDespawnableObject::OnDisable() {
    // Only when this very object was switched off: a parent going inactive hides it without
    // making it free for reuse.
    if (!GetGameObject().ActiveSelf()) Despawn();
}

} // namespace rl
