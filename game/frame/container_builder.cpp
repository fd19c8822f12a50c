/*
 * Holds a container's registrations as a list of entries, orders them by dependency and turns each
 * into an object. Sorting has to come before objects are asked for by index: it rearranges the
 * list, and when _resolve searches only the container's own objects, a new object's constructor
 * can be given only those made earlier. Objects created here or handed over at registration gather
 * in _owned until TakeOwnedObjects moves them out.
 */
#include "game/frame/container_builder.h"

#include "engine/core/errors.h"
#include "game/frame/poco_injection.h"

#include <algorithm>

namespace rl {

Dependency Dependency::OfObject(AnyRef object) {
    if (object.IsNull()) throw ArgumentNullError("obj");
    return Dependency(object, nullptr);
}

Dependency Dependency::OfType(TypeId type) {
    if (!type) throw ArgumentNullError("type");
    return Dependency({}, type);
}

ContainerBuilder::ContainerBuilder(ResolutionFunction resolutionFunction)
    : _resolve(std::move(resolutionFunction)) {
    if (!_resolve) throw ArgumentNullError("resolutionFunction");
}

ContainerBuilder& ContainerBuilder::Register(const AnyRef& obj) {
    _dependencies.push_back(Dependency::OfObject(obj));
    return *this;
}

TypeId ContainerBuilder::GetType(int index) const {
    if (index < 0 || index >= DependenciesCount())
        throw ArgumentOutOfRangeError("index", "Index was out of range.");
    return _dependencies[static_cast<std::size_t>(index)].Type();
}

// B depends on A when B's injectable constructor takes a parameter that A could be passed for.
// Object registrations count too, through the object's type.
bool ContainerBuilder::DependsOn(const Dependency& b, const Dependency& a) const {
    const std::vector<ParamInfo>* parameters = nullptr;
    // An entry without an injectable constructor depends on nothing.
    if (!PocoInjection::TryGetInjectableConstructorParameters(b.Type(), parameters)) return false;
    return std::any_of(parameters->begin(), parameters->end(),
                       [&](const ParamInfo& p) { return IsAssignable(a.Type(), p.type); });
}

bool ContainerBuilder::TrySortTopologically(bool dryRun) {
    enum class Colour { White, Grey, Black };
    const std::size_t n = _dependencies.size();
    // adjacency[i]: the entries that depend on entry i, ascending.
    std::vector<std::vector<std::size_t>> adjacency(n);
    // Each entry is also tested against itself, so a constructor that accepts its own type counts
    // as a loop.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            if (DependsOn(_dependencies[j], _dependencies[i])) adjacency[i].push_back(j);

    std::vector<Colour> colour(n, Colour::White);
    std::vector<std::size_t> finished;
    finished.reserve(n);
    bool loop = false;
    // Depth-first walk: White is not yet visited, Grey is on the current path, Black is finished.
    // Reaching a Grey entry means that the path has come back to itself.
    std::function<void(std::size_t)> visit = [&](std::size_t node) {
        if (colour[node] == Colour::Black) return;
        if (colour[node] == Colour::Grey) {
            loop = true;
            return;
        }
        colour[node] = Colour::Grey;
        for (std::size_t next : adjacency[node]) {
            visit(next);
            if (loop) return;
        }
        colour[node] = Colour::Black;
        // An entry finishes after those that depend on it. If C takes B and B takes A, a walk from
        // A finishes C, B, A, which read backwards is A, B, C.
        finished.push_back(node);
    };
    for (std::size_t node = 0; node < n && !loop; ++node)
        visit(node);
    if (loop) return false;
    if (!dryRun) {
        // Read backwards, the finish order puts every entry before the entries that depend on it.
        std::vector<Dependency> sorted;
        sorted.reserve(n);
        for (auto it = finished.rbegin(); it != finished.rend(); ++it)
            sorted.push_back(_dependencies[*it]);
        _dependencies = std::move(sorted);
    }
    return true;
}

AnyRef ContainerBuilder::GetOrCreateObject(int index) {
    if (index < 0 || index >= DependenciesCount())
        throw ArgumentOutOfRangeError("index", "Index was out of range.");
    const Dependency& entry = _dependencies[static_cast<std::size_t>(index)];
    if (!entry.Object().IsNull()) return entry.Object();
    // The entry does not remember the new object, so a second call for the same type entry makes
    // another one.
    _owned.push_back(PocoInjection::CreateInstance(entry.Type(), _resolve));
    return _owned.back().Get();
}

} // namespace rl
