#pragma once
// The component that injects its hierarchy.
//
// When its object wakes, before any other component of its hierarchy (it runs right after root
// containers), the Resolver finds every component below it that has Construct operations,
// resolves each parameter (from the component's own object, the hierarchy, or the root
// containers, as _dependencySource allows) and calls them. A subtree that carries its own Resolver
// is left to that one. The pass runs once; by default the Resolver then removes itself.
//
// A failed pass throws out of the Resolver's Awake, which the world logs. The components injected
// before the failure keep their dependencies; the rest keep empty Refs, which throw
// MissingReferenceError naming the type when used.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/frame/dependency_source.h"
#include "game/frame/initializable.h"

namespace rl {

class Resolver final : public Component, public IInitializable {
public:
    static constexpr int kExecutionOrder = -10000;

    // The injection pass, once.
    void Resolve();
    void EnsureInitialized() override { Resolve(); }
    // Whether this Resolver would find `type` for `component`, and where, without creating
    // anything.
    bool CanBeResolvedSafe(Component& component, TypeId type, DependencySource& actualSource);

    bool IsResolved() const { return _resolved; }
    DependencySource Sources() const { return _dependencySource; }
    void SetSources(DependencySource sources) { _dependencySource = sources; }
    void SetDestroyWhenFinished(bool destroy) { _destroyWhenFinished = destroy; }

    static void Reflect(TypeBuilder<Resolver>& t) {
        t.Base<Component>()
            .Implements<IInitializable>()
            .ExecutionOrder(kExecutionOrder)
            .UniquePerObject()
            .Field("_dependencySource", &Resolver::_dependencySource)
            .Field("_destroyWhenFinished", &Resolver::_destroyWhenFinished);
    }

protected:
    void Awake() override { Resolve(); }

private:
    DependencySource _dependencySource = DependencySources::All;
    bool _destroyWhenFinished = true;
    bool _resolved = false;
};

} // namespace rl
