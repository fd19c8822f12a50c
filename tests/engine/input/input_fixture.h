#pragma once
// A world with only the headless input system, fed by pushed events, one frame a step.

#include "engine/input/input_system.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"

#include <initializer_list>
#include <memory>

namespace rl::test {

class InputWorld {
public:
    explicit InputWorld(const InputOptions& options = {})
        : input(world.AddSystem(std::make_unique<InputSystem>(options))) {}

    // One frame after `events`.
    const InputState& Frame(std::initializer_list<InputEvent> events = {}) {
        for (const InputEvent& event : events)
            input.Push(event);
        world.Step(1.0 / 60.0);
        return input.State();
    }

    MemoryKeyValueStore store;
    World world{{&store, nullptr, {}}};
    InputSystem& input;
};

} // namespace rl::test
