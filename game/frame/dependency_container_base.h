#pragma once
// The base of containers placed in scenes (the composition roots among them): a component whose
// registrations come from its ComposeDependencies, run at the first use of any operation. The
// composition must be repeatable: CanBeResolvedSafe and HasLoops run it again on a fresh builder.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/frame/configurable_dependency_container.h"

#include <memory>

namespace rl {

class DependencyContainerBase : public Component, public IDependencyContainer {
public:
    bool TryResolve(TypeId type, AnyRef& dependency) override { return Inner().TryResolve(type, dependency); }
    bool CanBeResolvedSafe(TypeId type) override { return Inner().CanBeResolvedSafe(type); }
    void GetAllRegisteredObjects(ObjectSet& objects) override { Inner().GetAllRegisteredObjects(objects); }
    bool HasLoops() { return Inner().HasLoops(); }

    static void Reflect(TypeBuilder<DependencyContainerBase>& t) {
        t.Base<Component>().Implements<IDependencyContainer>();
    }

protected:
    virtual void ComposeDependencies(ContainerBuilder& builder) = 0;

private:
    ConfigurableDependencyContainer& Inner();

    std::unique_ptr<ConfigurableDependencyContainer> _inner;
};

} // namespace rl
