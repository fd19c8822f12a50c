#pragma once
// The static facade of the dependency framework, for application code.

#include "engine/core/ref.h"
#include "game/frame/dependency_source.h"
#include "game/frame/object_set.h"
#include "game/frame/owned_object.h"

#include <memory>

namespace rl {

class GameObject;

namespace Di {

// Asks the enabled root containers, most recently enabled first. `actualSource` is Global when
// found, None otherwise; roots are consulted only when `sources` include Global.
bool TryResolveGlobally(TypeId type, AnyRef& dependency, DependencySource sources,
                        DependencySource& actualSource);
bool TryResolveGlobally(TypeId type, AnyRef& dependency);
template <class T>
bool TryResolveGlobally(Ref<T>& dependency) {
    AnyRef found;
    bool ok = TryResolveGlobally(TypeOf<T>(), found);
    dependency = ok ? found.As<T>() : Ref<T>();
    return ok;
}

// Whether a root container on an active object of a loaded scene could resolve the type, without
// creating anything.
bool CanBeResolvedGloballySafe(TypeId type, DependencySource sources, DependencySource& actualSource);
bool CanBeResolvedGloballySafe(TypeId type);
template <class T>
bool CanBeResolvedGloballySafe() {
    return CanBeResolvedGloballySafe(TypeOf<T>());
}

// The objects of every enabled root, roots in enabling order.
ObjectSet GetAllRegisteredObjects();

// A new plain object whose constructor dependencies are resolved globally; registered nowhere and
// owned by the caller.
OwnedObject Create(TypeId type);
template <class T>
std::unique_ptr<T> Create() {
    OwnedObject made = Create(TypeOf<T>());
    TypeId exact = made.Get().type;
    return std::unique_ptr<T>(static_cast<T*>(CastTo(made.Release(), exact, TypeOf<T>())));
}

// An injection pass over `object` and its hierarchy with the given sources.
void Inject(GameObject& object, DependencySource sources = DependencySources::All);

} // namespace Di
} // namespace rl
