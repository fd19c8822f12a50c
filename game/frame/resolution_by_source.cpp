/*
 * Searches the allowed sources in turn and reports which one supplied the hit. TryResolve and
 * CanBeResolvedSafe share the hierarchy search and differ in the global step, where the first
 * resolves and the second only checks. Local looks on the injected component's own object, while
 * Children and Parent start from the injecting object.
 */
#include "game/frame/resolution_by_source.h"

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/frame/di.h"

namespace rl::ResolutionBySource {
namespace {

bool CanBeComponent(TypeId type) {
    // A component may implement an interface, so interfaces are searched for in the hierarchy too;
    // other non-component types go straight to the global step.
    return type->isComponent || type->kind == TypeKind::Interface;
}

bool TryResolveInHierarchy(const ResolutionContext& context, TypeId type, DependencySource sources,
                           AnyRef& found, DependencySource& actualSource) {
    if (!CanBeComponent(type)) return false;
    Component* hit = nullptr;
    // With Local and Global allowed (2 + 16 = 18), a local miss skips the Children and Parent
    // branches, hit stays null and the caller moves on to the global step.
    if ((hit = FindLocal(*context.Component, type, sources)))
        actualSource = DependencySource::Local;
    else if (HasSource(sources, DependencySource::Children) &&
             (hit = context.Resolver->GetComponentInChildren(type)))
        actualSource = DependencySource::Children;
    else if (HasSource(sources, DependencySource::Parent) &&
             (hit = context.Resolver->GetComponentInParent(type)))
        actualSource = DependencySource::Parent;
    if (!hit) return false;
    found = AnyRef::Of(*hit);
    return true;
}

} // namespace

Component* FindLocal(Component& component, TypeId type, DependencySource sources) {
    if (!HasSource(sources, DependencySource::Local) || !CanBeComponent(type)) return nullptr;
    return component.GetGameObject().GetComponent(type);
}

bool TryResolve(const ResolutionContext& context, TypeId type, DependencySource sources, AnyRef& found,
                DependencySource& actualSource) {
    actualSource = DependencySource::None;
    if (TryResolveInHierarchy(context, type, sources, found, actualSource)) return true;
    return Di::TryResolveGlobally(type, found, sources, actualSource);
}

bool CanBeResolvedSafe(DependencySource sources, GameObject& injectingObject, Component& component,
                       TypeId type, DependencySource& actualSource) {
    actualSource = DependencySource::None;
    // Needed only as an output for the shared search; the caller receives just the source.
    AnyRef found;
    if (TryResolveInHierarchy({&injectingObject, &component}, type, sources, found, actualSource))
        return true;
    return Di::CanBeResolvedGloballySafe(type, sources, actualSource);
}

} // namespace rl::ResolutionBySource
