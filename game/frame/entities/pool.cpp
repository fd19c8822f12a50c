/*
 * Hands out entities made from a template and takes them back through their Despawned event. A
 * request uses the front of the free queue, and the event handler returns the object to its end.
 * The free set mirrors the queue so that repeated reports are recognised, and the map keyed by raw
 * pointer holds the Refs that tell whether an object still lives.
 */
#include "game/frame/entities/pool.h"

#include "engine/core/errors.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace rl {

void Pool::Awake() {
    if (!_template) throw InvalidOperationError(DisplayName() + " has no template; set _template.");
    const GameObject& prototype = _template->PrototypeRoot();
    // Checked on the prototype up front because Make dereferences the root's entity without
    // testing it.
    if (!prototype.GetComponent<EntityBase>() || !prototype.GetComponentInChildren<IDespawnable>(true))
        throw InvalidOperationError(DisplayName() + ": the template " + _template->Name() +
                                    " needs an entity on its root and a despawnable object.");
    for (int i = 0; i < _initialCapacity; ++i)
        Make(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void Pool::OnDestroy() {
    // The objects are children of the pool and go with it; only those still alive need letting go.
    for (auto& [raw, pooled] : _pooled)
        if (pooled.despawnable) pooled.despawnable->Despawned().Remove(DespawnHandler());
}

void Pool::DropDeadFreeObjects() {
    while (!_freeObjects.empty()) {
        IDespawnable* front = _freeObjects.front();
        const Pooled& pooled = _pooled.at(front);
        // Only the front has to be alive, as it is handed out next; dead objects further back stay
        // counted as free until they reach it.
        if (pooled.entity && pooled.despawnable) return;
        _freeObjects.pop_front();
        _freeSet.erase(front);
        _pooled.erase(front);
        std::erase(_allObjects, front);
    }
}

EntityBase& Pool::GetObject(glm::vec3 position, glm::quat rotation) {
    DropDeadFreeObjects();
    // Make enters the new object in the free queue, so the front exists from here on.
    if (_freeObjects.empty()) Make(position, rotation);
    IDespawnable* despawnable = _freeObjects.front();
    despawnable->Spawn(position, rotation);
    _freeObjects.pop_front();
    _freeSet.erase(despawnable);
    return *_pooled.at(despawnable).entity;
}

IDespawnable& Pool::Make(glm::vec3 position, glm::quat rotation) {
    GameObject& made = _template->Instantiate(GetWorld(), GetGameObject().GetScene(),
                                              {position, rotation, &GetGameObject()});
    EntityBase& entity = *made.GetComponent<EntityBase>();
    IDespawnable& despawnable = entity.Get<IDespawnable>();
    despawnable.Despawned().Add(DespawnHandler());
    _allObjects.push_back(&despawnable);
    // Entered as free before the Despawn below, whose reports then find the object in the set and
    // add no second entry.
    _freeObjects.push_back(&despawnable);
    _freeSet.insert(&despawnable);
    // The despawnable is a component of the made object, so its own id tells when it is gone.
    auto* despawnableObject = dynamic_cast<Object*>(&despawnable);
    _pooled[&despawnable] = {
        RefTo(entity),
        Ref<IDespawnable>(&despawnable, despawnableObject ? despawnableObject->Id() : ObjectId{})};
    despawnable.Despawn();
    return despawnable;
}

void Pool::OnDespawned(IDespawnable& despawnable) {
    if (!_freeSet.insert(&despawnable).second) return;
    _freeObjects.push_back(&despawnable);
}

GlobalEventHandlerOf<IDespawnable&> Pool::DespawnHandler() {
    // Built in one place so that the handler removed in OnDestroy names the same method and pool
    // as the one added in Make.
    return GlobalEventHandlerOf<IDespawnable&>::Bind<&Pool::OnDespawned>(*this);
}

} // namespace rl
