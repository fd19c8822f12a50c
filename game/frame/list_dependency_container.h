#pragma once
// Registers a designer-made list of engine objects (assets or components), in order. A missing
// entry or a whole scene object is logged and skipped.

#include "engine/core/ref.h"
#include "game/frame/dependency_container_base.h"

#include <vector>

namespace rl {

class ListDependencyContainer final : public DependencyContainerBase {
public:
    void Add(Object* object);

    static void Reflect(TypeBuilder<ListDependencyContainer>& t) {
        t.Base<DependencyContainerBase>().Field("_dependencies", &ListDependencyContainer::_dependencies);
    }

protected:
    void ComposeDependencies(ContainerBuilder& builder) override;

private:
    std::vector<Ref<Object>> _dependencies;
};

} // namespace rl
