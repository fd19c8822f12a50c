/*
 * Keeps idle resolvers in one shared list: Rent takes the most recently returned or makes a new
 * one, and Return puts it back.
 */
#include "game/frame/resolver_pool.h"

#include "engine/core/errors.h"

#include <vector>

namespace rl::ResolverPool {
namespace {

std::vector<std::unique_ptr<CachedComponentResolver>>& Free() {
    static std::vector<std::unique_ptr<CachedComponentResolver>> free;
    return free;
}

} // namespace

std::unique_ptr<CachedComponentResolver> Rent(GameObject& injectingObject, DependencySource sources) {
    auto& free = Free();
    if (free.empty()) return std::make_unique<CachedComponentResolver>(injectingObject, sources);
    std::unique_ptr<CachedComponentResolver> resolver = std::move(free.back());
    free.pop_back();
    // A reused resolver must be bound to this pass's object and sources, as the constructor does
    // for a new one.
    resolver->Reset(&injectingObject, sources);
    return resolver;
}

void Return(std::unique_ptr<CachedComponentResolver> resolver) {
    if (!resolver) throw ArgumentNullError("resolver");
    // Unbound before pooling, so an idle resolver is not left set to the finished pass's object.
    resolver->Reset(nullptr, DependencySources::All);
    Free().push_back(std::move(resolver));
}

std::size_t FreeCount() {
    return Free().size();
}

} // namespace rl::ResolverPool
