/*
 * Checks component types one at a time by counting engine resources at each stage of a component's
 * life. ResourceRuleViolations silences the log and hands each type to CheckType, which first
 * constructs it with no world and then runs a LifeOfAType. That object owns a fresh world, takes a
 * baseline count and stops at the first stage whose count is off. CountingSystem is a simple
 * source of such resources, and StartupComponentTypes supplies the types to check.
 */
#include "tests/support/component_resources.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "tests/support/startup_types.h"

#include <memory>
#include <optional>

namespace rl::test {

int CountingSystem::Acquire() {
    // Handles start at 1 and are not reused, so giving one back twice cannot release a later
    // resource by mistake.
    _live.insert(++_lastHandle);
    return _lastHandle;
}

void CountingSystem::Release(int handle) {
    if (!_live.erase(handle))
        throw InvalidOperationError("CountingSystem: resource " + std::to_string(handle) + " is not out.");
}

CountedSystems CountingSystemOnly() {
    return {[](World& world) { world.AddSystem(std::make_unique<CountingSystem>()); },
            [](World& world) { return world.FindSystem<CountingSystem>()->Live(); }};
}

std::vector<TypeId> StartupComponentTypes() {
    std::vector<TypeId> types;
    // Types without a factory are skipped, as the check has to create an instance of each.
    for (const TypeInfo* type : StartupTypes())
        if (type->isComponent && type->createObject) types.push_back(type);
    return types;
}

namespace {

std::string WhatEscaped(const std::exception_ptr& escaped) {
    try {
        // Rethrowing is how the type behind an exception_ptr is recovered; `escaped` must not be
        // null.
        std::rethrow_exception(escaped);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

constexpr double kFrame = 1.0 / 60.0;

// One type's life in a world of its own. Each step answers what went wrong, or nothing.
class LifeOfAType {
public:
    LifeOfAType(TypeId type, const CountedSystems& systems)
        : _type(type)
        , _systems(systems) {
        _systems.install(_world);
        // Taken after the systems are installed and before the scene loads, so what they hold for
        // themselves is not blamed on the component.
        _baseline = _systems.live(_world);
        _world.RegisterScene("resource check", [](Scene&) {});
        _world.LoadScene("resource check");
    }

    std::optional<std::string> Run() {
        {
            // Never loaded: the objects of a template's prototype, live and never woken.
            Scene prototype(_world, "prototype");
            prototype.CreateGameObject("prototype").AddComponent(_type);
            if (auto broken = Expect(0, "in a template's prototype, which never wakes")) return broken;
        }
        if (auto broken = Expect(0, "once a prototype that never woke is gone")) return broken;

        std::size_t inBatch = 0;
        GameObject& object = _world.CreateHierarchy(*_world.ActiveScene(), "instance", [&](GameObject& made) {
            made.AddComponent(_type);
            // Counted inside the callback, because the objects have been woken by the time
            // CreateHierarchy returns.
            inBatch = Held();
        });
        if (inBatch != 0) return Broken(inBatch, 0, "made in a creation batch, before Awake");
        // Copied now because the step below may destroy the object, after which `object` must not
        // be touched.
        const ObjectId id = object.Id();
        // The reference for the later stages: a type holding 2 here must still hold 2 after a
        // frame, when deactivated and when activated again.
        const std::size_t awake = Held();

        // Start and the per-frame callbacks. A component may end its own object here (a scene it
        // loads replaces this one, or it quits): then it must have given everything back.
        _world.Step(kFrame);
        if (!object_table::IsAlive(id)) return Expect(0, "once its object went in its first frame");
        if (auto broken = Expect(awake, "after a frame, against after Awake")) return broken;

        object.SetActive(false);
        if (auto broken = Expect(awake, "deactivated as a pool does, against after Awake")) return broken;
        object.SetActive(true);
        if (auto broken = Expect(awake, "activated again, against after Awake")) return broken;

        _world.Destroy(object);
        // The count waits for one more step, so a destruction put off to the frame has run.
        _world.Step(kFrame);
        return Expect(0, "after OnDestroy");
    }

private:
    // With a baseline of 1 and 3 live now, 2 are held. The subtraction is unsigned, so falling
    // below the baseline gives a huge number, which is reported as a mismatch.
    std::size_t Held() { return _systems.live(_world) - _baseline; }

    std::optional<std::string> Expect(std::size_t expected, const char* when) {
        const std::size_t held = Held();
        if (held == expected) return std::nullopt;
        return Broken(held, expected, when);
    }

    static std::string Broken(std::size_t held, std::size_t expected, const char* when) {
        return std::to_string(held) + " resource(s) held " + when + ", " + std::to_string(expected) +
               " expected";
    }

    TypeId _type;
    // A reference, so the caller's systems must outlive this object.
    const CountedSystems& _systems;
    // Declared before `_world`, which is given its address, so that it is built first and
    // destroyed last.
    MemoryKeyValueStore _store;
    World _world{{&_store, nullptr, {}}};
    std::size_t _baseline = 0;
};

// Exceptions become text here, so one type that throws does not keep the rest from being checked.
std::optional<std::string> CheckType(TypeId type, const CountedSystems& systems) {
    try {
        std::unique_ptr<Object> registrationCopy(type->createObject());
    } catch (...) {
        return "its constructor threw with no world, as at registration: " +
               WhatEscaped(std::current_exception());
    }
    try {
        // The temporary and its world are gone when this statement ends, before the next type
        // makes its own.
        return LifeOfAType(type, systems).Run();
    } catch (...) {
        return "the check could not go on: " + WhatEscaped(std::current_exception());
    }
}

} // namespace

std::vector<std::string> ResourceRuleViolations(std::span<const TypeId> types,
                                                const CountedSystems& systems) {
    // Comes before the log level is changed, so this early exit leaves logging as it was.
    if (World::TryCurrent())
        throw InvalidOperationError("ResourceRuleViolations makes a world for each type; call it with none.");
    // Components woken on a bare object complain of what designer data would have set (a missing
    // template, an event to listen to); that is not what this check is about.
    const spdlog::level::level_enum level = log::Logger().level();
    log::Logger().set_level(spdlog::level::off);
    std::vector<std::string> violations;
    for (TypeId type : types)
        if (std::optional<std::string> broken = CheckType(type, systems))
            violations.push_back(type->name + ": " + *broken);
    // Puts back the caller's level, whatever it was, instead of a fixed default.
    log::Logger().set_level(level);
    return violations;
}

} // namespace rl::test
