#include "game/frame/configurable_dependency_container.h"

#include "engine/core/errors.h"
#include "game/frame/containers_extensions.h"
#include "game/frame/frame_errors.h"

namespace rl {

ConfigurableDependencyContainer::ConfigurableDependencyContainer(CompositionAction composeDependencies)
    : _compose(std::move(composeDependencies)) {
    if (!_compose) throw ArgumentNullError("composeDependencies");
}

ConfigurableDependencyContainer::~ConfigurableDependencyContainer() {
    _cache.Clear();
    // Dependents were created after their dependencies, so they go first.
    while (!_owned.empty())
        _owned.pop_back();
}

void ConfigurableDependencyContainer::EnsureInitialized() {
    if (_initialized) return;
    // Set first: objects created below ask this container for their dependencies, and must be
    // answered from what exists so far rather than start set-up again.
    _initialized = true;
    ContainerBuilder builder([this](TypeId type, AnyRef& object) { return TryResolve(type, object); });
    // Whatever was made keeps living with the container, also when set-up fails half-way.
    struct Adopt {
        ContainerBuilder& builder;
        std::vector<OwnedObject>& owned;
        ~Adopt() {
            for (OwnedObject& object : builder.TakeOwnedObjects())
                owned.push_back(std::move(object));
        }
    } adopt{builder, _owned};

    _compose(builder);
    if (!builder.TrySortTopologically(false)) throw DependencyLoopException();
    for (int i = 0; i < builder.DependenciesCount(); ++i) {
        AnyRef object = builder.GetOrCreateObject(i);
        if (ShouldBeIgnoredByContainer(object)) continue;
        Register(object);
    }
}

void ConfigurableDependencyContainer::Register(const AnyRef& dependency) {
    AnyRef registered;
    if (!_cache.TryRegister(dependency, &registered))
        throw DependencyAlreadyRegistered(dependency.type, registered);
}

bool ConfigurableDependencyContainer::TryResolve(TypeId type, AnyRef& dependency) {
    if (!type) throw ArgumentNullError("type");
    EnsureInitialized();
    return _cache.TryGet(type, dependency);
}

bool ConfigurableDependencyContainer::CanBeResolvedSafe(TypeId type) {
    if (!type) throw ArgumentNullError("type");
    ContainerBuilder builder([](TypeId, AnyRef&) { return false; });
    _compose(builder);
    for (int i = 0; i < builder.DependenciesCount(); ++i)
        if (IsAssignable(builder.GetType(i), type)) return true;
    return false;
}

void ConfigurableDependencyContainer::GetAllRegisteredObjects(ObjectSet& objects) {
    EnsureInitialized();
    _cache.AddAllObjectsTo(objects);
}

bool ConfigurableDependencyContainer::HasLoops() {
    ContainerBuilder builder([](TypeId, AnyRef&) { return false; });
    _compose(builder);
    return !builder.TrySortTopologically(true);
}

} // namespace rl
