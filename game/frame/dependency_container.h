#pragma once
// What every container answers. Types are TypeIds; objects are AnyRefs of their exact type.

#include "engine/core/ref.h"
#include "game/frame/object_set.h"

namespace rl {

class IDependencyContainer {
public:
    virtual ~IDependencyContainer() = default;
    // Finds an object assignable to `type`. May create the container's objects on first use.
    virtual bool TryResolve(TypeId type, AnyRef& dependency) = 0;
    // Whether TryResolve would succeed, without creating anything.
    virtual bool CanBeResolvedSafe(TypeId type) = 0;
    // Adds every object the container holds.
    virtual void GetAllRegisteredObjects(ObjectSet& objects) = 0;
};

// A marker: objects that implement it, or whose scene object carries an IgnoreByContainer
// component, are never registered in a container.
class IIgnoreByContainer {
public:
    virtual ~IIgnoreByContainer() = 0; // pure, so the marker is abstract like every interface
};

inline IIgnoreByContainer::~IIgnoreByContainer() = default;

} // namespace rl
