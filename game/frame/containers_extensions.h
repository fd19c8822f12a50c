#pragma once
// Helpers over any container.

#include "game/frame/dependency_container.h"

namespace rl {

// Containers skip an object that is a marker, is itself a container, is a destroyed engine object,
// or is a component whose scene object carries an IIgnoreByContainer component.
bool ShouldBeIgnoredByContainer(const AnyRef& object);

template <class T>
bool TryResolve(IDependencyContainer* container, Ref<T>& dependency) {
    if (!container) throw ArgumentNullError("container");
    AnyRef found;
    bool ok = container->TryResolve(TypeOf<T>(), found);
    dependency = ok ? found.As<T>() : Ref<T>();
    return ok;
}

ObjectSet GetAllRegisteredObjects(IDependencyContainer* container);

} // namespace rl
