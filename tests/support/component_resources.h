#pragma once
// The resource rule of components (engine/scene/component.h) as a check that puts component types
// through every life a component of theirs can have and counts what the engine systems hold for
// them at each step. A system's own tests run it over StartupComponentTypes() with that system
// installed, so each component type, the ones added later included, meets each system.
//
//     EXPECT_THAT(ResourceRuleViolations(StartupComponentTypes(), {
//                     [](World& world) { world.AddSystem(std::make_unique<PhysicsSystem>()); },
//                     [](World& world) { return world.FindSystem<PhysicsSystem>()->BodyCount(); }}),
//                 IsEmpty());

#include "engine/core/type_info.h"
#include "engine/scene/engine_system.h"

#include <cstddef>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace rl {
class World;
}

namespace rl::test {

// A system that hands out resources by handle and counts the ones not given back, standing in
// for a physics body, a GL buffer or a sound.
class CountingSystem final : public IEngineSystem {
public:
    std::string Name() const override { return "Counting"; }

    int Acquire();
    // InvalidOperationError for a handle that is not out (given back twice, or never handed out).
    void Release(int handle);
    std::size_t Live() const { return _live.size(); }

private:
    int _lastHandle = 0;
    std::set<int> _live;
};

// The systems a check counts for: `install` adds them to a fresh world, `live` says how many
// resources they have handed out and not taken back.
struct CountedSystems {
    std::function<void(World&)> install;
    std::function<std::size_t(World&)> live;
};

// The counting fake alone.
CountedSystems CountingSystemOnly();

// Every component type the program registers (StartupTypes()) that can be made: the engine's
// modules, its systems' among them, and the game's.
std::vector<TypeId> StartupComponentTypes();

// Puts each type through its possible life, each in a world of its own with `systems` installed:
// made with no world (as at registration), made in a template's prototype and in a creation batch
// (nothing held before Awake), woken and run for a frame, deactivated and activated again as in a
// pool (no change), destroyed (nothing left). Answers a line "<type>: <what>" for each type that
// breaks the rule, at the first step it breaks; empty when all keep it. It makes its own worlds,
// so it must be called with none, and logs nothing meanwhile (components woken on a bare object
// miss what designer data would give them, and say so).
std::vector<std::string> ResourceRuleViolations(std::span<const TypeId> types, const CountedSystems& systems);

} // namespace rl::test
