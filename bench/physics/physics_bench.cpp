// One fixed step of four vehicle-like assemblies (a chassis box, four sphere wheels on motored
// hinges each) driving in circles over a level of a few hundred static boxes: through the engine
// (components, their FixedUpdate pushes, contact callbacks, the renderer's interpolated poses),
// and the same bodies and shapes stepped by Bullet directly. The engine's figure over Bullet's is
// the cost of the component layer.

#include "engine/physics/bullet_physics.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace rl {
namespace {

constexpr int kSlots = 4;
// Neighbouring box centres are kSpacing apart, so the 20 by 20 grid spans 19 * 6 = 114 each way,
// well inside the 400 wide ground.
constexpr int kGrid = 20; // kGrid * kGrid boxes on the ground
constexpr float kSpacing = 6.0f;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmUpSteps = 120;

const glm::vec3 kChassisSize{1.6f, 0.5f, 3.6f};
constexpr float kChassisMass = 800.0f;
constexpr float kWheelRadius = 0.35f;
constexpr float kWheelMass = 20.0f;
constexpr float kMotorForce = 300.0f;

// Faster on the left than on the right: each car drives a circle and stays on the level.
float WheelSpeed(int wheel) {
    // Even wheels sit at negative x in WheelOffset. With a radius of 0.35, their 10 rad/s is a rim
    // speed of 3.5, against 2.1 for the odd ones.
    return wheel % 2 ? 6.0f : 10.0f; // radians per second
}

glm::vec3 WheelOffset(int wheel) {
    // Wheels 0 and 1 are the pair at positive z, 2 and 3 the pair at negative z. For example,
    // wheel 3 gives (0.9, -0.3, -1.3).
    return {wheel % 2 ? 0.9f : -0.9f, -0.3f, wheel < 2 ? 1.3f : -1.3f};
}

glm::vec3 SlotStart(int slot) {
    // Slots 0 to 3 fill a 2 by 2 square: slot 2 gives (-15, 0.7, 15). At this height a wheel's
    // centre is at 0.4 and its bottom at 0.05, just clear of the ground's top at 0.
    return {static_cast<float>(slot % 2) * 30.0f - 15.0f, 0.7f, static_cast<float>(slot / 2) * 30.0f - 15.0f};
}

glm::vec3 BoxPosition(int i) {
    // Half the grid's span, 19 * 6 / 2 = 57, centres the grid on the origin. Box 0 lands at (-57,
    // -57) in x and z, box 21 at (-51, -51). Each box is 0.2 high around y = 0.05, so 0.15 of it
    // stands above the ground.
    const float half = (kGrid - 1) * kSpacing * 0.5f;
    return {static_cast<float>(i % kGrid) * kSpacing - half, 0.05f,
            static_cast<float>(i / kGrid) * kSpacing - half};
}

float BoxTurn(int i) {
    // Radians about the up axis. Both benchmarks take the angle from here, so the cars meet the
    // same edges in each.
    return 0.37f * static_cast<float>(i);
}

// Full edge lengths, as the engine's colliders take them here. btBoxShape wants half extents, so
// the Bullet side multiplies by 0.5.
const glm::vec3 kBoxSize{1.5f, 0.2f, 1.5f};
const glm::vec3 kGroundSize{400.0f, 1.0f, 400.0f};

// [SECTION] Through the engine

// A chassis' own push each step, as a vehicle's code would give (a little down force).
class Downforce final : public Component {
protected:
    // The result of GetComponent is used unchecked, so this belongs on an object that already has
    // a Rigidbody. The force must stay equal to the one in the Bullet benchmark's step, or the two
    // loads differ.
    void FixedUpdate() override { GetComponent<Rigidbody>()->AddForce({0.0f, -500.0f, 0.0f}); }
};

// What a wheel hears of the ground, as a vehicle's code would listen.
class GroundContact final : public Component, public PhysicsCallbacks {
public:
    int touches = 0;
    void OnCollisionEnter(const Collision&) override { ++touches; }
    void OnCollisionStay(const Collision& collision) override {
        // Adds one per callback however many contact points it brings, and nothing for a stay
        // without contacts.
        touches += collision.contacts.empty() ? 0 : 1;
    }
};

void RegisterBenchTypes() {
    // The benchmark library may call a benchmark function several times while it settles the
    // iteration count, and registering a type twice throws. The static's initializer runs once per
    // process.
    static const bool once = [] {
        DefineType<Downforce>("PhysicsBench.Downforce").Base<Component>();
        DefineType<GroundContact>("PhysicsBench.GroundContact").Base<Component>();
        return true;
    }();
    (void)once;
}

void BM_PhysicsFrame4Slots(benchmark::State& state) {
    RegisterBenchTypes();
    // Declared before the world, which gets its address, so that it is destroyed after it.
    MemoryKeyValueStore store;
    World world({&store, nullptr, {}});
    world.AddSystem(std::make_unique<BulletPhysics>());
    world.RegisterScene("level", [](Scene&) {});
    world.LoadScene("level");
    Scene& scene = *world.ActiveScene();
    world.CreateHierarchy(scene, "level", [](GameObject& level) {
        GameObject& ground = level.GetScene().CreateGameObject("ground");
        ground.SetParent(&level, false);
        ground.SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<BoxCollider>([](BoxCollider& box) { box.SetSize(kGroundSize); });
        for (int i = 0; i < kGrid * kGrid; ++i) {
            GameObject& box = level.GetScene().CreateGameObject("bump");
            box.SetParent(&level, false);
            box.SetPosition(BoxPosition(i));
            box.SetRotation(glm::angleAxis(BoxTurn(i), kUp));
            box.AddComponent<BoxCollider>([](BoxCollider& collider) { collider.SetSize(kBoxSize); });
        }
    });
    std::vector<GameObject*> drawn;
    for (int slot = 0; slot < kSlots; ++slot) {
        world.CreateHierarchy(scene, "car", [&](GameObject& car) {
            car.SetPosition(SlotStart(slot));
            // The chassis is built before the wheels because each wheel's hinge looks up its
            // Rigidbody.
            GameObject& chassis = scene.CreateGameObject("chassis");
            chassis.SetParent(&car, false);
            chassis.AddComponent<Rigidbody>([](Rigidbody& body) { body.SetMass(kChassisMass); });
            chassis.AddComponent<BoxCollider>([](BoxCollider& box) { box.SetSize(kChassisSize); });
            chassis.AddComponent<Downforce>();
            drawn.push_back(&chassis);
            for (int w = 0; w < 4; ++w) {
                GameObject& wheel = scene.CreateGameObject("wheel");
                wheel.SetParent(&car, false);
                wheel.SetLocalPosition(WheelOffset(w));
                wheel.AddComponent<Rigidbody>([](Rigidbody& body) {
                    body.SetMass(kWheelMass);
                    // Leaves room above the fastest motor target of 10 rad/s, so the limit does
                    // not hold the wheels back.
                    body.SetMaxAngularVelocity(100.0f);
                });
                wheel.AddComponent<SphereCollider>(
                    [](SphereCollider& sphere) { sphere.SetRadius(kWheelRadius); });
                wheel.AddComponent<GroundContact>();
                wheel.AddComponent<HingeJoint>([&](HingeJoint& hinge) {
                    hinge.SetConnectedBody(chassis.GetComponent<Rigidbody>());
                    hinge.SetAxis(kRight);
                    // The motor speed goes in as degrees per second here: 10 rad/s becomes about
                    // 573. The Bullet side passes radians unchanged.
                    hinge.SetMotor({glm::degrees(WheelSpeed(w)), kMotorForce});
                    hinge.SetUseMotor(true);
                });
                drawn.push_back(&wheel);
            }
        });
    }
    // 120 steps are two simulated seconds, in which the cars drop onto the ground and get going
    // before timing starts.
    for (int step = 0; step < kWarmUpSteps; ++step)
        world.Step(kDt);
    for (auto _ : state)
        world.Step(kDt);
    // That the cars drive on the level: their wheels touch something in every step.
    int touches = 0;
    // A chassis has no GroundContact, so the lookup gives null and it is skipped.
    for (const GameObject* object : drawn)
        if (const auto* contact = object->GetComponent<GroundContact>()) touches += contact->touches;
    state.counters["bodies"] = static_cast<double>(drawn.size());
    // The touches were also counted during the warm-up, so its steps belong in the divisor: 1000
    // timed iterations divide by 1120.
    state.counters["wheel contacts per step"] =
        static_cast<double>(touches) / static_cast<double>(state.iterations() + kWarmUpSteps);
}
BENCHMARK(BM_PhysicsFrame4Slots)->Unit(benchmark::kMicrosecond);

// [SECTION] Bullet alone

btVector3 ToBt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}

void BM_RawBulletStep4Slots(benchmark::State& state) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    // Set before any body is added, since addRigidBody gives each body the world's gravity.
    world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet keeps plain pointers to all of these and owns none. Locals are destroyed in reverse
    // order, so constraints go before bodies and bodies before shapes, but all of them before the
    // world.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints;
    // Mass 0 makes a static body, which keeps zero inertia. The returned reference stays valid as
    // the vector grows, because each body has its own heap allocation.
    const auto body = [&](btCollisionShape* shape, float mass, const btTransform& at) -> btRigidBody& {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        // There is no motion state to read a pose from, so the start pose is given here.
        info.m_startWorldTransform = at;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return *bodies.back();
    };
    shapes.push_back(std::make_unique<btBoxShape>(ToBt(kGroundSize * 0.5f)));
    body(shapes.back().get(), 0.0f, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    shapes.push_back(std::make_unique<btBoxShape>(ToBt(kBoxSize * 0.5f)));
    // All 400 boxes share this one shape.
    btCollisionShape* bump = shapes.back().get();
    for (int i = 0; i < kGrid * kGrid; ++i)
        body(bump, 0.0f, btTransform(btQuaternion(btVector3(0, 1, 0), BoxTurn(i)), ToBt(BoxPosition(i))));
    shapes.push_back(std::make_unique<btBoxShape>(ToBt(kChassisSize * 0.5f)));
    btCollisionShape* chassisShape = shapes.back().get();
    shapes.push_back(std::make_unique<btSphereShape>(kWheelRadius));
    btCollisionShape* wheelShape = shapes.back().get();
    std::vector<btRigidBody*> chassis;
    for (int slot = 0; slot < kSlots; ++slot) {
        const btVector3 start = ToBt(SlotStart(slot));
        btRigidBody& frame =
            body(chassisShape, kChassisMass, btTransform(btQuaternion::getIdentity(), start));
        chassis.push_back(&frame);
        for (int w = 0; w < 4; ++w) {
            const btVector3 offset = ToBt(WheelOffset(w));
            btRigidBody& wheel =
                body(wheelShape, kWheelMass, btTransform(btQuaternion::getIdentity(), start + offset));
            // Both frames meet at the wheel's centre: the identity in the wheel, the offset in the
            // chassis. The joint therefore starts without any error to correct.
            auto hinge = std::make_unique<btGeneric6DofSpring2Constraint>(
                wheel, frame, btTransform::getIdentity(), btTransform(btQuaternion::getIdentity(), offset));
            // Equal lower and upper limits lock an axis, so the wheel cannot shift from its mount.
            hinge->setLinearLowerLimit(btVector3(0, 0, 0));
            hinge->setLinearUpperLimit(btVector3(0, 0, 0));
            // A lower limit above the upper one frees an axis. Here x turns freely, while y and z
            // are locked at 0.
            hinge->setAngularLowerLimit(btVector3(1, 0, 0));
            hinge->setAngularUpperLimit(btVector3(-1, 0, 0));
            // Indices 0 to 2 are the linear axes and 3 to 5 the angular ones, so 3 is the spin
            // about x.
            hinge->enableMotor(3, true);
            hinge->setTargetVelocity(3, WheelSpeed(w));
            hinge->setMaxMotorForce(3, kMotorForce);
            // True turns off collisions between the two linked bodies. They overlap by design: the
            // wheel reaches in to x = 0.55 while the chassis extends to 0.8.
            world.addConstraint(hinge.get(), true);
            constraints.push_back(std::move(hinge));
        }
    }
    const auto step = [&] {
        // Bullet clears applied forces at the end of stepSimulation, so the push is repeated
        // before each step.
        for (btRigidBody* frame : chassis)
            frame->applyCentralForce(btVector3(0, -500.0f, 0));
        // With zero maximum substeps Bullet advances once by exactly the time passed, with no
        // accumulator or leftover time.
        world.stepSimulation(kDt, 0, kDt);
    };
    for (int i = 0; i < kWarmUpSteps; ++i)
        step();
    int manifolds = 0;
    for (auto _ : state) {
        step();
        // Counts pairs for which the dispatcher holds a manifold, which may have no contact points
        // at that moment. The figure is not the same measure as the engine's wheel contacts.
        manifolds += dispatcher.getNumManifolds();
    }
    // The world outlives these objects, so they are taken out before their owners free them.
    // Constraints go first, as the bodies still refer to them.
    for (auto& constraint : constraints)
        world.removeConstraint(constraint.get());
    for (auto& made : bodies)
        world.removeRigidBody(made.get());
    state.counters["bodies"] = kSlots * 5;
    // Only timed steps were added up, so the warm-up stays out of this divisor.
    state.counters["contact pairs per step"] =
        static_cast<double>(manifolds) /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}
BENCHMARK(BM_RawBulletStep4Slots)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rl
