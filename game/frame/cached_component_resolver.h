#pragma once
// The working object of one injection pass over a hierarchy. Pooled: rented for a pass, returned
// after it, keeping its lists' capacity so that warm passes allocate nothing.

#include "engine/core/ref.h"
#include "game/frame/dependency_source.h"
#include "game/frame/injection.h"
#include "game/frame/typed_cache.h"

#include <vector>

namespace rl {

class Component;
class GameObject;

class CachedComponentResolver {
public:
    CachedComponentResolver(GameObject& injectingObject, DependencySource sources) {
        Reset(&injectingObject, sources);
    }

    // Binds the resolver to another object (null: none) and forgets the previous pass.
    void Reset(GameObject* injectingObject, DependencySource sources);

    // The pass: inject every affected component in order; the first failure ends it.
    void Resolve();
    // One dependency of `component`: the per-pass cache first, then the allowed sources. Throws
    // DependencyNotResolvedException when it is nowhere.
    AnyRef ResolveDependency(Component& component, TypeId type);

    GameObject* InjectingObject() const { return _injectingObject; }
    DependencySource Sources() const { return _sources; }

private:
    void Inject(Component& component);

    GameObject* _injectingObject = nullptr;
    DependencySource _sources = DependencySources::All;
    bool _useBakedData = false;
    TypedCache _cache;
    std::vector<AffectedComponent> _affected;
};

} // namespace rl
