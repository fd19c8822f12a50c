#include "game/frame/resolver.h"

#include "engine/scene/world.h"
#include "game/frame/resolution_by_source.h"
#include "game/frame/resolver_pool.h"

namespace rl {

void Resolver::Resolve() {
    if (_resolved) return;
    // Set first: a root container asked during this pass may ask this Resolver again.
    _resolved = true;
    {
        ResolverPool::Scoped working(GetGameObject(), _dependencySource);
        working->Resolve();
    }
    if (_destroyWhenFinished) GetWorld().Destroy(*this);
}

bool Resolver::CanBeResolvedSafe(Component& component, TypeId type, DependencySource& actualSource) {
    return ResolutionBySource::CanBeResolvedSafe(_dependencySource, GetGameObject(), component, type,
                                                 actualSource);
}

} // namespace rl
