#pragma once
// A container whose registrations come from a composition action. All its objects are created
// together at its first TryResolve or GetAllRegisteredObjects, in dependency order; each exists
// once, for the container's lifetime, and is destroyed with it (dependents first).
//
// A constructor parameter is satisfied only by an object of the same container created earlier in
// that order: the builder resolves through this container alone. If set-up throws, the container
// stays initialised and answers from what it registered before the failure.

#include "game/frame/container_builder.h"
#include "game/frame/dependency_container.h"
#include "game/frame/owned_object.h"
#include "game/frame/typed_cache.h"

#include <functional>
#include <vector>

namespace rl {

using CompositionAction = std::function<void(ContainerBuilder& builder)>;

class ConfigurableDependencyContainer final : public IDependencyContainer {
public:
    explicit ConfigurableDependencyContainer(CompositionAction composeDependencies);
    ~ConfigurableDependencyContainer() override;
    ConfigurableDependencyContainer(const ConfigurableDependencyContainer&) = delete;
    ConfigurableDependencyContainer& operator=(const ConfigurableDependencyContainer&) = delete;

    bool TryResolve(TypeId type, AnyRef& dependency) override;
    bool CanBeResolvedSafe(TypeId type) override;
    void GetAllRegisteredObjects(ObjectSet& objects) override;
    // Runs the composition on a fresh builder and answers whether its dependencies loop; nothing
    // is created.
    bool HasLoops();

    // Throws DependencyAlreadyRegistered when an object of the same exact type is there.
    void Register(const AnyRef& dependency);

private:
    void EnsureInitialized();

    CompositionAction _compose;
    TypedCache _cache;
    bool _initialized = false;
    std::vector<OwnedObject> _owned; // in creation order
};

} // namespace rl
