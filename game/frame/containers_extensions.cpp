/*
 * Decides which objects a container leaves out, and gathers a container's registered objects into
 * a set.
 */
#include "game/frame/containers_extensions.h"

#include "engine/scene/component.h"

namespace rl {

bool ShouldBeIgnoredByContainer(const AnyRef& object) {
    if (IsAssignable(object.type, TypeOf<IIgnoreByContainer>())) return true;
    if (IsAssignable(object.type, TypeOf<IDependencyContainer>())) return true;
    // A plain object that passed both type checks is kept; the tests below need an engine object.
    if (!object.type || !object.type->isEngineObject) return false;
    Object* engineObject = object.AsObject();
    if (!engineObject) return true; // destroyed
    if (!object.type->isComponent) return false;
    auto* component = static_cast<Component*>(engineObject);
    // One component that implements IIgnoreByContainer excludes every component of its scene
    // object, not just itself.
    return component->GetGameObject().GetComponent(TypeOf<IIgnoreByContainer>()) != nullptr;
}

ObjectSet GetAllRegisteredObjects(IDependencyContainer* container) {
    if (!container) throw ArgumentNullError("container");
    ObjectSet objects;
    container->GetAllRegisteredObjects(objects);
    return objects;
}

} // namespace rl
