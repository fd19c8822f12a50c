// The same scene and the same scripted forces give bit-identical poses run after run, each in a
// fresh world: cars of a chassis and four wheels on hinges driven over a field of boxes, with
// triggers, a moved mass centre and an explosion on the way.

#include "engine/headless_systems.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "tests/engine/physics/physics_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace rl::test {
namespace {

// A chassis box with four sphere wheels on hinges about its X axis, each a body of its own.
GameObject& MakeCar(World& world, Scene& scene, glm::vec3 at) {
    return world.CreateHierarchy(scene, "car", [&](GameObject& car) {
        car.SetPosition(at);
        // Made before the wheels for two reasons: RunScript finds it as child 0, and each wheel's
        // hinge needs its Rigidbody to connect to.
        GameObject& chassis = scene.CreateGameObject("chassis");
        chassis.SetParent(&car, false);
        chassis.AddComponent<Rigidbody>([](Rigidbody& b) { b.SetMass(800.0f); });
        chassis.AddComponent<BoxCollider>([](BoxCollider& box) { box.SetSize({1.6f, 0.5f, 3.6f}); });
        for (int i = 0; i < 4; ++i) {
            GameObject& wheel = scene.CreateGameObject("wheel");
            wheel.SetParent(&car, false);
            // Odd wheels are on the +X side and the first two at +Z: wheel 0 is at (-0.9, -0.3,
            // 1.3) and wheel 3 at (0.9, -0.3, -1.3).
            wheel.SetLocalPosition({i % 2 ? 0.9f : -0.9f, -0.3f, i < 2 ? 1.3f : -1.3f});
            wheel.AddComponent<Rigidbody>([](Rigidbody& b) {
                b.SetMass(20.0f);
                b.SetMaxAngularVelocity(100.0f);
            });
            wheel.AddComponent<SphereCollider>([](SphereCollider& s) { s.SetRadius(0.35f); });
            wheel.AddComponent<HingeJoint>([&](HingeJoint& hinge) {
                hinge.SetConnectedBody(chassis.GetComponent<Rigidbody>());
                hinge.SetAxis(kRight);
                // 720 degrees a second is two turns, so a wheel of radius 0.35 that does not slip
                // rolls at about 4.4 m/s.
                hinge.SetMotor({720.0f, 400.0f});
                hinge.SetUseMotor(true);
            });
        }
    });
}

// Every object's world pose after the scripted run, as raw bits.
std::vector<float> RunScript(int frames) {
    // Store and world are locals, so nothing in them carries over from one run to the next. The
    // store is declared first because the world holds a pointer to it and must be destroyed before
    // it.
    MemoryKeyValueStore store;
    World world({&store, nullptr, {}});
    RegisterHeadlessSystems(world);
    world.RegisterScene("run", [](Scene&) {});
    world.LoadScene("run");
    Scene& scene = *world.ActiveScene();
    world.CreateHierarchy(scene, "ground", [](GameObject& g) {
        // The box is 1 m thick, so its top lies at y = 0.
        g.SetPosition({0.0f, -0.5f, 0.0f});
        g.AddComponent<BoxCollider>([](BoxCollider& box) { box.SetSize({200.0f, 1.0f, 200.0f}); });
    });
    for (int i = 0; i < 30; ++i)
        world.CreateHierarchy(scene, "bump", [&](GameObject& b) {
            // Six columns 3 m apart and five rows 6 m apart: bump 13 is in column 1, row 2, at x =
            // -4.5, z = 20. Centred on the ground's surface, each stands 0.15 m out of it.
            b.SetPosition(
                {static_cast<float>(i % 6) * 3.0f - 7.5f, 0.0f, static_cast<float>(i / 6) * 6.0f + 8.0f});
            b.SetRotation(glm::angleAxis(0.3f * static_cast<float>(i), kUp));
            b.AddComponent<BoxCollider>([](BoxCollider& box) { box.SetSize({1.0f, 0.3f, 1.0f}); });
        });
    world.CreateHierarchy(scene, "gate", [](GameObject& g) {
        g.SetPosition({0.0f, 1.0f, 20.0f});
        g.AddComponent<BoxCollider>([](BoxCollider& box) {
            box.SetSize({20.0f, 2.0f, 1.0f});
            box.SetTrigger(true);
        });
    });
    std::vector<GameObject*> cars;
    // The cars start at x = -4, 0 and 4, with their wheels 0.05 m above the ground.
    for (int i = 0; i < 3; ++i)
        cars.push_back(&MakeCar(world, scene, {static_cast<float>(i) * 4.0f - 4.0f, 0.7f, 0.0f}));
    std::vector<GameObject*> crates;
    for (int i = 0; i < 8; ++i)
        crates.push_back(&world.CreateHierarchy(scene, "crate", [&](GameObject& c) {
            c.SetPosition({static_cast<float>(i) - 4.0f, 1.0f + 1.1f * static_cast<float>(i % 3), 30.0f});
            c.AddComponent<Rigidbody>();
            c.AddComponent<BoxCollider>();
        }));
    for (int frame = 0; frame < frames; ++frame) {
        for (std::size_t i = 0; i < cars.size(); ++i) {
            Rigidbody& chassis = *cars[i]->Child(0).GetComponent<Rigidbody>();
            // The three cars get -300, 0 and 300, so one is turned each way and the middle one is
            // not. Like the mass centre below, this depends only on the car and the frame, which
            // makes the input the same in each run.
            chassis.AddTorque({0.0f, 300.0f * static_cast<float>(i) - 300.0f, 0.0f});
            chassis.SetCenterOfMass({0.0f, -0.2f - 0.001f * static_cast<float>(frame % 10), 0.0f});
        }
        // Late enough for the crates to have landed, and early enough that the shorter run of 200
        // frames includes it too.
        if (frame == 150)
            for (GameObject* crate : crates)
                crate->GetComponent<Rigidbody>()->AddExplosionForce(4000.0f, {0.0f, 0.0f, 30.0f}, 8.0f, 1.0f);
        // Time moves on by the fixed step and not by a clock, so the speed of the machine has no
        // part in the result.
        world.Step(world.Time().fixedDeltaTime);
    }
    std::vector<float> bits;
    std::vector<Component*> bodies;
    // Both runs must list the bodies in the same order for their results to match. The ground,
    // bumps and gate have no Rigidbody and are left out, which leaves 15 car bodies and 8 crates,
    // at seven floats each.
    world.FindObjectsOfType(TypeOf<Rigidbody>(), bodies);
    for (Component* body : bodies) {
        const glm::vec3 p = body->GetGameObject().Position();
        const glm::quat q = body->GetGameObject().Rotation();
        bits.insert(bits.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return bits;
}

TEST(PhysicsDeterminismTest, TwoRunsOfTheSameScriptedForcesEndBitIdentical) {
    const std::vector<float> first = RunScript(300);
    const std::vector<float> second = RunScript(300);
    // The comparison below reads the first run's length from both lists, so the test stops here if
    // they differ.
    ASSERT_EQ(first.size(), second.size());
    // Compares bits and not values: even 0 and -0 would count as different.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // The run went somewhere: a shorter one ends elsewhere, and the cars drove off.
    const std::vector<float> shorter = RunScript(200);
    EXPECT_NE(std::memcmp(first.data(), shorter.data(), first.size() * sizeof(float)), 0);
    // Index 2 is the z of the first body listed, taken to be the first car's chassis, which
    // started at z = 0.
    EXPECT_GT(first[2], 3.0f) << "the first car's chassis drove forward";
}

} // namespace
} // namespace rl::test
