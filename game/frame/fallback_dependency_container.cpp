/*
 * Resolves a type in two stages: TryResolve asks the cache first and falls back to Search, whose
 * result it then registers. CanBeResolvedSafe goes straight to Search, so it neither reads nor
 * fills the cache.
 */
#include "game/frame/fallback_dependency_container.h"

#include "engine/core/errors.h"
#include "engine/scene/asset.h"
#include "engine/scene/world.h"
#include "game/frame/containers_extensions.h"
#include "game/frame/list_pool.h"

namespace rl {

bool FallbackDependencyContainer::Search(TypeId type, AnyRef& found) const {
    if (!type->isEngineObject) return false;
    if (type->isComponent) {
        ListPool<Component*>::Scoped components;
        GetWorld().FindObjectsOfType(type, *components);
        // The first component that is not marked to be ignored wins; an ignored one is passed over
        // rather than ending the search.
        for (Component* component : *components) {
            AnyRef candidate = AnyRef::Of(*component);
            if (!ShouldBeIgnoredByContainer(candidate)) {
                found = candidate;
                return true;
            }
        }
        return false;
    }
    if (Asset* asset = GetWorld().FindAsset(type)) {
        found = AnyRef::Of(*asset);
        return true;
    }
    return false;
}

bool FallbackDependencyContainer::TryResolve(TypeId type, AnyRef& dependency) {
    if (!type) throw ArgumentNullError("type");
    // A cached object that has since been destroyed is no hit, so the search runs again.
    if (_cache.TryGet(type, dependency) && dependency.IsAlive()) return true;
    if (!Search(type, dependency)) return false;
    _cache.TryRegister(dependency);
    return true;
}

bool FallbackDependencyContainer::CanBeResolvedSafe(TypeId type) {
    if (!type) throw ArgumentNullError("type");
    AnyRef found;
    return Search(type, found);
}

void FallbackDependencyContainer::GetAllRegisteredObjects(ObjectSet&) {}

} // namespace rl
