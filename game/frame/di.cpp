/*
 * Answers global lookups by asking root containers in turn, and starts injection passes on scene
 * objects. Resolving walks the live list of enabled roots from its end, while the safe check
 * searches the world for root components and so does not depend on that list. Create passes the
 * resolving lookup to the constructor injection of plain objects.
 */
#include "game/frame/di.h"

#include "engine/core/errors.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/frame/list_pool.h"
#include "game/frame/poco_injection.h"
#include "game/frame/resolver_pool.h"
#include "game/frame/root_dependency_container.h"

namespace rl::Di {

bool TryResolveGlobally(TypeId type, AnyRef& dependency, DependencySource sources,
                        DependencySource& actualSource) {
    if (!type) throw ArgumentNullError("type");
    actualSource = DependencySource::None;
    // Cleared before the source check, so that a lookup that asks no root leaves no earlier object
    // in the caller's reference.
    dependency = {};
    if (!HasSource(sources, DependencySource::Global)) return false;
    const auto& roots = RootDependencyContainer::Containers();
    // By index: a root's answer may run a pass that enables or disables other roots.
    for (std::size_t i = roots.size(); i-- > 0;) {
        // True when the list shrank during an earlier answer: if the root at 3 leaves only one
        // root enabled, indexes 2 and 1 are skipped and the walk goes on at 0.
        if (i >= roots.size()) continue;
        if (roots[i]->TryResolve(type, dependency)) {
            actualSource = DependencySource::Global;
            return true;
        }
    }
    return false;
}

bool TryResolveGlobally(TypeId type, AnyRef& dependency) {
    DependencySource actual;
    return TryResolveGlobally(type, dependency, DependencySource::Global, actual);
}

bool CanBeResolvedGloballySafe(TypeId type, DependencySource sources, DependencySource& actualSource) {
    if (!type) throw ArgumentNullError("type");
    actualSource = DependencySource::None;
    World* world = World::TryCurrent();
    // Without a world there is nothing to search, so the answer is no rather than an error.
    if (!HasSource(sources, DependencySource::Global) || !world) return false;
    ListPool<Component*>::Scoped roots;
    world->FindObjectsOfType(TypeOf<RootDependencyContainer>(), *roots);
    for (Component* root : *roots) {
        if (static_cast<RootDependencyContainer*>(root)->CanBeResolvedSafe(type)) {
            actualSource = DependencySource::Global;
            return true;
        }
    }
    return false;
}

bool CanBeResolvedGloballySafe(TypeId type) {
    DependencySource actual;
    return CanBeResolvedGloballySafe(type, DependencySource::Global, actual);
}

ObjectSet GetAllRegisteredObjects() {
    ObjectSet objects;
    for (RootDependencyContainer* root : RootDependencyContainer::Containers())
        root->GetAllRegisteredObjects(objects);
    return objects;
}

OwnedObject Create(TypeId type) {
    if (!type) throw ArgumentNullError("type");
    if (type->isAbstract) throw ArgumentError(type->name + " is abstract and thus cannot be instantiated.");
    // The two-argument lookup asks for the Global source only, so nothing near a scene object can
    // supply a constructor dependency.
    return PocoInjection::CreateInstance(
        type, [](TypeId t, AnyRef& found) { return TryResolveGlobally(t, found); });
}

void Inject(GameObject& object, DependencySource sources) {
    ResolverPool::Scoped working(object, sources);
    working->Resolve();
}

} // namespace rl::Di
