#pragma once
// A headless world with the camera rig, driven frame by frame by a manual clock, and the helpers
// the camera tests place their cameras and targets with.

#include "engine/camera/camera_rig.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/clock.h"
#include "engine/core/pose_conversions.h"
#include "engine/headless_systems.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "tests/game/frame/entities/designer_field.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace rl::test {

class CameraWorld {
public:
    CameraWorld() {
        RegisterHeadlessSystems(world);
        // Long frames here stand for many short ones; a long fixed step keeps the catch-up limit,
        // which would drop most of such a frame's game time, out of these cases.
        world.Time().fixedDeltaTime = 1.0;
        world.RegisterScene("test", [](Scene&) {});
        world.LoadScene("test");
        rig = world.FindSystem<CameraRig>();
        world.Tick(); // the clock's count starts here
    }

    // A frame `seconds` of real time after the last.
    void Frame(double seconds) {
        clock.Advance(seconds);
        world.Tick();
    }

    GameObject& Object(const std::string& name, glm::vec3 position = glm::vec3(0.0f),
                       glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        GameObject& object = world.ActiveScene()->CreateGameObject(name);
        object.SetPosition(position);
        object.SetRotation(rotation);
        return object;
    }

    // A camera on an object of its own at `position`; `init` sets its designer fields before it
    // wakes.
    VirtualCamera& Camera(const std::string& name, glm::vec3 position, int priority = 10,
                          const std::function<void(VirtualCamera&)>& init = {}) {
        return Object(name, position).AddComponent<VirtualCamera>([&](VirtualCamera& camera) {
            camera.SetPriority(priority);
            if (init) init(camera);
        });
    }

    glm::vec3 ViewPosition() const { return ToGlm(rig->LiveView().pose.position); }
    glm::quat ViewRotation() const { return ToGlm(rig->LiveView().pose.rotation); }

    ManualClock clock;
    MemoryKeyValueStore store;
    World world{{&store, &clock, {}}};
    CameraRig* rig = nullptr;
};

inline void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace rl::test
