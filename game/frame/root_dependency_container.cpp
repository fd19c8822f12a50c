/*
 * Keeps a shared list of the enabled root containers, and lets each root answer type requests
 * through the sub-containers in its hierarchy. Those are collected once, on first use. TryResolve
 * then looks in the cache, next asks each sub-container in order, and initializes the object of a
 * newly found component before returning it. CanBeResolvedSafe leaves this state alone: it gathers
 * a temporary list and only asks.
 */
#include "game/frame/root_dependency_container.h"

#include "engine/core/errors.h"
#include "engine/scene/world.h"
#include "game/frame/initializable.h"
#include "game/frame/list_pool.h"

#include <algorithm>

namespace rl {
namespace {

std::vector<RootDependencyContainer*>& EnabledRoots() {
    static std::vector<RootDependencyContainer*> roots;
    return roots;
}

} // namespace

const std::vector<RootDependencyContainer*>& RootDependencyContainer::Containers() {
    return EnabledRoots();
}

int RootDependencyContainer::InstancesCount() {
    return static_cast<int>(EnabledRoots().size());
}

RootDependencyContainer& RootDependencyContainer::GetInstance(int index) {
    if (index < 0) throw ArgumentOutOfRangeError("index", "Index cannot be negative.");
    // With two roots enabled, 0 and 1 are valid and 2 throws.
    if (index >= InstancesCount())
        throw ArgumentOutOfRangeError("index", "Index cannot be greater or equal to InstancesCount (" +
                                                   std::to_string(InstancesCount()) + ").");
    return *EnabledRoots()[static_cast<std::size_t>(index)];
}

void RootDependencyContainer::Awake() {
    if (_dontDestroyOnLoad) GetWorld().DontDestroyOnLoad(GetGameObject());
}

void RootDependencyContainer::OnEnable() {
    auto& roots = EnabledRoots();
    // Enabling appends, so with A then B enabled, disabling and re-enabling A gives the order B, A
    // and changes which root an index returns.
    if (std::find(roots.begin(), roots.end(), this) == roots.end()) roots.push_back(this);
}

void RootDependencyContainer::OnDisable() {
    std::erase(EnabledRoots(), this);
}

void RootDependencyContainer::CollectSubContainers(std::vector<Ref<IDependencyContainer>>& out) const {
    ListPool<Component*>::Scoped components;
    GetGameObject().GetComponentsInChildren(TypeOf<IDependencyContainer>(), false, *components);
    for (Component* component : *components)
        if (component != this) out.push_back(AnyRef::Of(*component).As<IDependencyContainer>());
}

void RootDependencyContainer::EnsureSubContainers() {
    if (_initialized) return;
    _initialized = true;
    CollectSubContainers(_subContainers);
}

bool RootDependencyContainer::TryResolve(TypeId type, AnyRef& dependency) {
    if (!type) throw ArgumentNullError("type");
    EnsureSubContainers();
    // A cached object may have been destroyed since it was stored; then the sub-containers are
    // asked again.
    if (_cache.TryGet(type, dependency) && dependency.IsAlive()) return true;
    for (const Ref<IDependencyContainer>& sub : _subContainers) {
        if (!sub || !sub->TryResolve(type, dependency)) continue;
        // Cached before initialization, because EnsureInitialized can run an injection pass that
        // asks this container for the same type again.
        _cache.TryRegister(dependency);
        if (Object* object = dependency.AsObject(); object && object->Type()->isComponent) {
            // Rented for this call, so a nested TryResolve started by EnsureInitialized gets
            // another list and cannot disturb this loop.
            ListPool<Component*>::Scoped initializables;
            static_cast<Component*>(object)->GetGameObject().GetComponents(TypeOf<IInitializable>(),
                                                                           *initializables);
            for (Component* initializable : *initializables)
                AnyRef::Of(*initializable).As<IInitializable>()->EnsureInitialized();
        }
        return true;
    }
    // The cache lookup may have left a dead reference here, so a miss hands back an empty one.
    dependency = {};
    return false;
}

bool RootDependencyContainer::CanBeResolvedSafe(TypeId type) {
    if (!type) throw ArgumentNullError("type");
    std::vector<Ref<IDependencyContainer>> subs;
    CollectSubContainers(subs);
    return std::any_of(subs.begin(), subs.end(),
                       [&](const auto& sub) { return sub && sub->CanBeResolvedSafe(type); });
}

void RootDependencyContainer::GetAllRegisteredObjects(ObjectSet& objects) {
    EnsureSubContainers();
    for (const Ref<IDependencyContainer>& sub : _subContainers)
        if (sub) sub->GetAllRegisteredObjects(objects);
}

} // namespace rl
