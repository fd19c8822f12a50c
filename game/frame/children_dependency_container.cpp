/*
 * Walks the object's hierarchy through a pooled list and registers each component found as an
 * existing object, so none is created here.
 */
#include "game/frame/children_dependency_container.h"

#include "game/frame/list_pool.h"

namespace rl {

void ChildrenDependencyContainer::ComposeDependencies(ContainerBuilder& builder) {
    ListPool<Component*>::Scoped components;
    GetGameObject().GetComponentsInChildren(TypeOf<Component>(), false, *components);
    for (Component* component : *components)
        builder.Register(*component);
}

} // namespace rl
