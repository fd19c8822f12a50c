#pragma once
// Registers every component on its own scene object and on its active descendants, in hierarchy
// order. Containers and ignored objects are dropped at registration.

#include "game/frame/dependency_container_base.h"

namespace rl {

class ChildrenDependencyContainer final : public DependencyContainerBase {
public:
    static void Reflect(TypeBuilder<ChildrenDependencyContainer>& t) { t.Base<DependencyContainerBase>(); }

protected:
    void ComposeDependencies(ContainerBuilder& builder) override;
};

} // namespace rl
