#pragma once
// What a Resolver's pass would find, without running it: for a tool or a test that checks a
// hierarchy's wiring before play. Nothing is created or injected, and the Resolver is left as it
// is (see Resolver::CanBeResolvedSafe).
//
// The report keeps plain pointers to the components it lists: read it before they can go.

#include "engine/core/type_info.h"
#include "game/frame/dependency_source.h"

#include <vector>

namespace rl {

class Component;
class Resolver;

// One parameter type of a component's Construct operations and where it would come from (None:
// nowhere).
struct DependencyResolution {
    TypeId Type = nullptr;
    DependencySource Source = DependencySource::None;

    friend bool operator==(const DependencyResolution&, const DependencyResolution&) = default;
};

struct ComponentResolutionData {
    rl::Component* Component = nullptr;
    int Depth = 0; // below the Resolver's object
    bool Injectable = false;
    std::vector<DependencyResolution> Dependencies; // in first-appearance order over the Construct operations

    friend bool operator==(const ComponentResolutionData&, const ComponentResolutionData&) = default;
};

struct ComponentDependency {
    rl::Component* Component = nullptr;
    TypeId Type = nullptr;

    friend bool operator==(const ComponentDependency&, const ComponentDependency&) = default;
};

class ResolverReport {
public:
    explicit ResolverReport(Resolver& resolver)
        : _resolver(resolver) {}

    // (Re)builds the report from the hierarchy as it is now.
    void Generate();

    // Every dependency that would be found, of every component the pass reaches.
    const std::vector<ComponentDependency>& Resolved() const { return _resolved; }
    // The dependencies that would not be found, of the injectable components only.
    const std::vector<ComponentDependency>& NotResolved() const { return _notResolved; }
    // Components with a Construct operation that takes something other than a Ref.
    const std::vector<rl::Component*>& NotInjectable() const { return _notInjectable; }
    // Every component the pass would reach, in pass order.
    const std::vector<ComponentResolutionData>& ComponentsData() const { return _componentsData; }

private:
    Resolver& _resolver;
    std::vector<ComponentDependency> _resolved;
    std::vector<ComponentDependency> _notResolved;
    std::vector<rl::Component*> _notInjectable;
    std::vector<ComponentResolutionData> _componentsData;
};

} // namespace rl
