#include "game/vehicles/flip_inversion.h"

#include "engine/scene/game_object.h"

namespace rl {

void FlipInversion::Awake() {
    std::vector<Component*> found;
    GetGameObject().GetComponentsInChildren(TypeOf<IInvertible>(), true, found);
    for (Component* component : found)
        _invertibles.emplace_back(dynamic_cast<IInvertible*>(component), component->Id());
}

void FlipInversion::FixedUpdate() {
    glm::vec3 right(0.0f), up(0.0f), forward(0.0f);
    int count = 0;
    for (const Ref<GameObject>& reference : _references) {
        // A part broken off and destroyed no longer stands for the vehicle.
        const GameObject* object = reference.Get();
        if (!object) continue;
        right += object->Right();
        up += object->Up();
        forward += object->Forward();
        ++count;
    }
    // Nothing left to measure: the record stays as it was rather than becoming NaN.
    if (count == 0) return;
    const float share = 1.0f / static_cast<float>(count);
    _inversion = InversionOfAxes(right * share, up * share, forward * share);
    for (const Ref<IInvertible>& invertible : _invertibles)
        if (IInvertible* target = invertible.Get()) target->SetInversionData(_inversion);
}

} // namespace rl
