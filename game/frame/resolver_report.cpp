#include "game/frame/resolver_report.h"

#include "engine/scene/component.h"
#include "game/frame/injection.h"
#include "game/frame/resolver.h"

namespace rl {

void ResolverReport::Generate() {
    _resolved.clear();
    _notResolved.clear();
    _notInjectable.clear();
    _componentsData.clear();

    std::vector<AffectedComponent> affected;
    Injection::GetAffectedComponents(_resolver.GetGameObject(), {}, affected);
    for (const AffectedComponent& a : affected) {
        ComponentResolutionData data{a.component, a.depth, Injection::IsInjectable(a.component->Type()), {}};
        for (TypeId type : Injection::GetAllDependenciesOf(a.component->Type())) {
            DependencySource source = DependencySource::None;
            bool found = _resolver.CanBeResolvedSafe(*a.component, type, source);
            data.Dependencies.push_back({type, source});
            // A component that cannot be injected fails the pass whatever is missing for it, so
            // only an injectable one's missing dependency is one to fix; what would be found is
            // found either way.
            if (found)
                _resolved.push_back({a.component, type});
            else if (data.Injectable)
                _notResolved.push_back({a.component, type});
        }
        if (!data.Injectable) _notInjectable.push_back(a.component);
        _componentsData.push_back(std::move(data));
    }
}

} // namespace rl
