#pragma once
// Working resolvers, pooled. A pass that starts while another runs (a root container handing out
// a component whose Resolver has not run yet) simply rents a second one.

#include "game/frame/cached_component_resolver.h"

#include <memory>

namespace rl::ResolverPool {

std::unique_ptr<CachedComponentResolver> Rent(GameObject& injectingObject, DependencySource sources);
void Return(std::unique_ptr<CachedComponentResolver> resolver);

// Rents on construction and returns on destruction, also when the pass throws.
class Scoped {
public:
    Scoped(GameObject& injectingObject, DependencySource sources)
        : _resolver(Rent(injectingObject, sources)) {}
    ~Scoped() { Return(std::move(_resolver)); }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
    CachedComponentResolver* operator->() { return _resolver.get(); }

private:
    std::unique_ptr<CachedComponentResolver> _resolver;
};

// How many resolvers wait in the pool.
std::size_t FreeCount();

} // namespace rl::ResolverPool
