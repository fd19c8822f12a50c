#pragma once
// A headless world (its systems: engine/headless_systems.h) with one empty loaded scene and an
// in-memory key-value store, for tests that build hierarchies in code.

#include "engine/headless_systems.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace rl::test {

class WorldTest : public ::testing::Test {
protected:
    WorldTest() {
        RegisterHeadlessSystems(world);
        world.RegisterScene("test", [](Scene&) {});
        world.LoadScene("test");
    }

    Scene& TestScene() { return *world.ActiveScene(); }

    // A hierarchy built in one creation batch, as an instantiated template is.
    GameObject& Build(const std::string& name, const std::function<void(GameObject&)>& build,
                      GameObject* parent = nullptr) {
        return world.CreateHierarchy(TestScene(), name, build, parent);
    }

    MemoryKeyValueStore store;
    World world{{&store, nullptr, {}}};
};

} // namespace rl::test
