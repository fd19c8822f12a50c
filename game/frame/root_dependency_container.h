#pragma once
// The container that groups a scene's containers and takes part in global resolution.
//
// Its sub-containers are the IDependencyContainer components on its own object and its active
// descendants, collected once at first use. While a root is enabled it is in Containers(), in
// the order roots were enabled; global resolution asks them newest first, so the game scene's root
// is asked before the start-up root that outlives scene loads. Roots are enabled before any other
// component of the same creation batch, so a scene's Resolvers can already find them.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/frame/dependency_container.h"
#include "game/frame/typed_cache.h"

#include <vector>

namespace rl {

class RootDependencyContainer final : public Component, public IDependencyContainer {
public:
    static constexpr int kExecutionOrder = -20000;

    // Roots enabled now, in the order they were enabled.
    static const std::vector<RootDependencyContainer*>& Containers();
    static int InstancesCount();
    static RootDependencyContainer& GetInstance(int index);

    // A component handed out here has its scene object's IInitializable components (its
    // Resolver) run first, so it has received its own dependencies.
    bool TryResolve(TypeId type, AnyRef& dependency) override;
    bool CanBeResolvedSafe(TypeId type) override;
    void GetAllRegisteredObjects(ObjectSet& objects) override;

    static void Reflect(TypeBuilder<RootDependencyContainer>& t) {
        t.Base<Component>()
            .Implements<IDependencyContainer>()
            .ExecutionOrder(kExecutionOrder)
            .UniquePerObject()
            .Field("_dontDestroyOnLoad", &RootDependencyContainer::_dontDestroyOnLoad);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void CollectSubContainers(std::vector<Ref<IDependencyContainer>>& out) const;
    void EnsureSubContainers();

    bool _dontDestroyOnLoad = false;
    bool _initialized = false;
    std::vector<Ref<IDependencyContainer>> _subContainers;
    TypedCache _cache;
};

} // namespace rl
