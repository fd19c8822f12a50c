/*
 * Awake files each typed spawner under the address of its effect type, and Get looks the address
 * up. Spawners added after Awake are therefore not found, and a Get that runs before it throws.
 */
#include "game/frame/entities/typed_effect_spawner_resolver.h"

#include "engine/core/errors.h"
#include "engine/scene/game_object.h"
#include "game/frame/validation.h"

#include <vector>

namespace rl {

namespace {
std::string NameOf(const EffectType* type) {
    return type ? type->DisplayName() : "null";
}
} // namespace

void TypedEffectSpawnerResolver::Awake() {
    std::vector<Component*> found;
    GetGameObject().GetComponentsInChildren(TypeOf<ITypedEffectSpawner>(), false, found);
    for (Component* component : found) {
        auto& spawner = detail::As<ITypedEffectSpawner>(*component);
        // try_emplace keeps the first entry when the key exists. Null is a key too, so two
        // spawners without a type also clash.
        auto [entry, added] =
            _spawners.try_emplace(spawner.Type(), Ref<ITypedEffectSpawner>(&spawner, component->Id()));
        if (!added)
            throw ArgumentError("Two spawners of effects of type " + NameOf(spawner.Type()) + " below " +
                                DisplayName() + ".");
    }
}

ISpawner<Effect>& TypedEffectSpawnerResolver::Get(const EffectType& type) {
    auto found = _spawners.find(&type);
    // An entry whose Ref tests false is treated like a missing one.
    if (found == _spawners.end() || !found->second)
        throw ArgumentError("Spawner of effects of type " + NameOf(&type) + " is not registered.");
    return found->second->Spawner();
}

} // namespace rl
