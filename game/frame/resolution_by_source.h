#pragma once
// Where one dependency is looked for, source by source.

#include "engine/core/ref.h"
#include "game/frame/dependency_source.h"

namespace rl {

class Component;
class GameObject;

// The object a pass injects from, and the component being injected.
struct ResolutionContext {
    rl::GameObject* Resolver = nullptr;
    rl::Component* Component = nullptr;

    friend bool operator==(const ResolutionContext&, const ResolutionContext&) = default;
};

namespace ResolutionBySource {

// Component types and interfaces: Local (the component's own object), then Children (the
// injecting object and its active descendants, depth first), then Parent (the injecting object
// and its active ancestors, nearest first). Then, for every type, Global. The first hit wins.
bool TryResolve(const ResolutionContext& context, TypeId type, DependencySource sources, AnyRef& found,
                DependencySource& actualSource);

// The Local step alone: the first component on `component`'s own object assignable to `type`, or
// null when there is none, the sources leave Local out or the type cannot be a component.
rl::Component* FindLocal(rl::Component& component, TypeId type, DependencySource sources);

// The same search without creating anything: in the hierarchy, then the root containers' safe
// check. The per-pass cache is not consulted.
bool CanBeResolvedSafe(DependencySource sources, GameObject& injectingObject, Component& component,
                       TypeId type, DependencySource& actualSource);

} // namespace ResolutionBySource
} // namespace rl
