// Rigidbody and its colliders as game code uses them: bodies fall and rest with their objects
// following, a body's colliders below it are compounded, the object's placement set between steps
// moves the body, kinematic bodies follow their objects, forces of each mode, explosions, the mass
// centre (moved every step, or by a part leaving), constraints, sleep, drawing between steps, and
// the resource rule for every component type with the physics installed.

#include "engine/core/errors.h"
#include "engine/headless_systems.h"
#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_fixture.h"
#include "tests/support/component_resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <glm/gtc/quaternion.hpp>

namespace rl::test {
namespace {

using ::testing::IsEmpty;

constexpr float kDt = 1.0f / 60.0f;

TEST(PhysicsComponentResources, EveryComponentTypeHoldsPhysicsHandlesOnlyFromAwakeToOnDestroy) {
    const CountedSystems physics{
        [](World& world) { RegisterHeadlessSystems(world); },
        [](World& world) { return world.FindSystem<BulletPhysics>()->HandleCount(); }};
    EXPECT_THAT(ResourceRuleViolations(StartupComponentTypes(), physics), IsEmpty());
}

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, BodiesFallAndRestOnTheFloorWithTheirObjectsFollowing) {
    Floor();
    GameObject& ball = Ball("ball", {0.0f, 3.0f, 0.0f}, 0.5f);
    // A chassis of two boxes side by side, the second on a child object: one body of both.
    GameObject& cart = Build("cart", [](GameObject& o) {
        o.SetPosition({4.0f, 2.0f, 0.0f});
        o.AddComponent<Rigidbody>();
        o.AddComponent<BoxCollider>([](BoxCollider& box) { box.SetSize({1.0f, 0.5f, 1.0f}); });
        GameObject& side = o.GetScene().CreateGameObject("side");
        side.SetParent(&o, false);
        side.SetLocalPosition({1.0f, 0.0f, 0.0f});
        side.AddComponent<BoxCollider>([](BoxCollider& box) { box.SetSize({1.0f, 0.5f, 1.0f}); });
    });
    Frames(240);
    EXPECT_NEAR(ball.Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(ball.Position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(cart.Position().y, 0.25f, 0.02f) << "resting on both boxes' bottom faces";
    EXPECT_NEAR(cart.Child(0).Position().y, 0.25f, 0.02f) << "level: the child box did not sink";
    EXPECT_NEAR(cart.GetComponent<Rigidbody>()->CenterOfMass().x, 0.5f, 1e-5f)
        << "the middle of the two boxes";
}

TEST_F(RigidbodyTest, MoreBodiesTouchingThanBulletsPoolsHoldAllRestOnTheFloor) {
    // 600 crates on the floor make 600 touching pairs, more than the 512 kept ready: the rest must
    // be made as they come, not dropped (a crate falling through the floor).
    Floor();
    std::vector<GameObject*> crates;
    for (int i = 0; i < 600; ++i)
        crates.push_back(
            &Crate("crate", {-15.0f + 1.25f * float(i % 25), 0.55f, -15.0f + 1.25f * float(i / 25)}));
    Frames(30);
    int resting = 0;
    for (const GameObject* crate : crates)
        resting += std::abs(crate->Position().y - 0.5f) < 0.02f ? 1 : 0;
    EXPECT_EQ(resting, 600);
}

TEST_F(RigidbodyTest, EachShapeRestsOnItsLowestPointAtItsObjectsScale) {
    Floor();
    const struct {
        const char* name;
        std::function<void(GameObject&)> add;
        glm::vec3 scale;
        float height; // of the object's origin at rest
    } cases[] = {
        {"box",
         [](GameObject& o) { o.AddComponent<BoxCollider>([](BoxCollider& b) {
                                 b.SetSize({1, 2, 1});
                             }); },
         glm::vec3(1.0f), 1.0f},
        {"box off its centre",
         [](GameObject& o) {
             o.AddComponent<BoxCollider>([](BoxCollider& b) { b.SetCenter({0, 0.5f, 0}); });
         },
         glm::vec3(1.0f), 0.0f},
        {"scaled box", [](GameObject& o) { o.AddComponent<BoxCollider>(); }, {1.0f, 3.0f, 1.0f}, 1.5f},
        {"sphere, by its largest scale",
         [](GameObject& o) { o.AddComponent<SphereCollider>(); },
         {1.0f, 0.5f, 2.0f},
         1.0f},
        {"upright capsule",
         [](GameObject& o) {
             o.AddComponent<CapsuleCollider>([](CapsuleCollider& c) { c.SetRadius(0.3f); });
         },
         glm::vec3(1.0f), 1.0f},
        {"capsule lying along X",
         [](GameObject& o) {
             o.AddComponent<CapsuleCollider>([](CapsuleCollider& c) {
                 c.SetRadius(0.3f);
                 c.SetDirection(Axis::X);
             });
         },
         glm::vec3(1.0f), 0.3f},
    };
    std::vector<GameObject*> made;
    float x = -15.0f;
    for (const auto& c : cases) {
        made.push_back(&Build(c.name, [&](GameObject& o) {
            o.SetPosition({x, 3.0f, 0.0f});
            o.SetLocalScale(c.scale);
            o.AddComponent<Rigidbody>(
                [](Rigidbody& b) { b.SetConstraints(RigidbodyConstraints::FreezeRotation); });
            c.add(o);
        }));
        x += 5.0f;
    }
    Frames(180);
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_NEAR(made[i]->Position().y, cases[i].height, 0.03f);
    }
    // Grown at run time, the box stands taller.
    made[2]->SetLocalScale({1.0f, 5.0f, 1.0f});
    Frames(120);
    EXPECT_NEAR(made[2]->Position().y, 2.5f, 0.03f);
}

TEST_F(RigidbodyTest, PlacingABodysObjectBetweenStepsMovesItAndKeepsItsVelocities) {
    // A body with a second body below it in the hierarchy (a trailer): moved together by their
    // root, by a delta, both keep flying as they were.
    GameObject& root = Build("rig", [](GameObject& o) {
        GameObject& front = o.GetScene().CreateGameObject("front");
        front.SetParent(&o, false);
        front.AddComponent<Rigidbody>([](Rigidbody& b) { b.SetUseGravity(false); });
        front.AddComponent<SphereCollider>();
        GameObject& back = o.GetScene().CreateGameObject("back");
        back.SetParent(&front, false);
        back.SetLocalPosition({0.0f, 0.0f, -3.0f});
        back.AddComponent<Rigidbody>([](Rigidbody& b) { b.SetUseGravity(false); });
        back.AddComponent<SphereCollider>();
    });
    GameObject& front = root.Child(0);
    GameObject& back = front.Child(0);
    Rigidbody& frontBody = *front.GetComponent<Rigidbody>();
    Rigidbody& backBody = *back.GetComponent<Rigidbody>();
    frontBody.SetVelocity({0.0f, 0.0f, 2.0f});
    backBody.SetVelocity({1.0f, 0.0f, 0.0f});
    Frames(10);
    const glm::vec3 frontBefore = front.Position(), backBefore = back.Position();
    EXPECT_NEAR(frontBefore.z, 2.0f * 10.0f * kDt, 1e-4f) << "the physics moved the front's object";

    root.SetPosition(root.Position() + glm::vec3(100.0f, 0.0f, 0.0f));
    Frames(1);
    EXPECT_NEAR(front.Position().x, frontBefore.x + 100.0f, 1e-3f);
    EXPECT_NEAR(front.Position().z, frontBefore.z + 2.0f * kDt, 1e-4f);
    EXPECT_NEAR(back.Position().x, backBefore.x + 100.0f + 1.0f * kDt, 1e-3f);
    EXPECT_EQ(frontBody.Velocity(), glm::vec3(0.0f, 0.0f, 2.0f));
    EXPECT_EQ(backBody.Velocity(), glm::vec3(1.0f, 0.0f, 0.0f));
}

TEST_F(RigidbodyTest, AKinematicBodyFollowsItsObjectPushesAndFallsOnceDynamicAgain) {
    Floor();
    GameObject& ball = Ball("ball", {0.0f, 0.5f, 0.0f});
    GameObject& pusher = Crate("pusher", {-2.0f, 0.5f, 0.0f});
    Rigidbody& pusherBody = *pusher.GetComponent<Rigidbody>();
    pusherBody.SetKinematic(true);
    Frames(30);
    for (int frame = 1; frame <= 60; ++frame) { // 3 m along +X in a second, as a tween would
        pusher.SetPosition({-2.0f + 0.05f * static_cast<float>(frame), 0.5f, 0.0f});
        Frames(1);
    }
    EXPECT_GT(ball.Position().x, 1.5f) << "pushed ahead of the pusher";
    EXPECT_NEAR(pusher.Position().x, 1.0f, 1e-5f) << "where it was placed, not pushed back";

    pusher.SetPosition({10.0f, 3.0f, 0.0f});
    Frames(1);
    pusherBody.SetKinematic(false);
    Frames(30);
    EXPECT_LT(pusher.Position().y, 2.0f) << "dynamic again, it falls";
    EXPECT_NEAR(pusher.Position().x, 10.0f, 1e-3f) << "from rest: the pushing speed is gone";
}

TEST_F(RigidbodyTest, EachForceModeChangesTheVelocityAsItSays) {
    // A 2 kg body in no gravity, one step after a push of 3 along +X (in each mode's units).
    const struct {
        ForceMode mode;
        float expected; // m/s after one step
    } cases[] = {
        {ForceMode::Force, 3.0f / 2.0f * kDt},
        {ForceMode::Acceleration, 3.0f * kDt},
        {ForceMode::Impulse, 3.0f / 2.0f},
        {ForceMode::VelocityChange, 3.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject& box = Crate("box " + std::to_string(static_cast<int>(c.mode)), {0.0f, 10.0f, 0.0f},
                                glm::vec3(1.0f), 2.0f);
        Rigidbody& body = *box.GetComponent<Rigidbody>();
        body.SetUseGravity(false);
        body.AddForce({3.0f, 0.0f, 0.0f}, c.mode);
        Frames(1);
        EXPECT_NEAR(body.Velocity().x, c.expected, 1e-5f);
        Frames(1);
        EXPECT_NEAR(body.Velocity().x, c.expected, 1e-5f) << "a force lasts its step only";
        world.Destroy(box);
    }
}

TEST_F(RigidbodyTest, AForceOffTheMassCentreTurnsTheBodyAndATorqueModeTakesTheInertia) {
    GameObject& box = Crate("box", {0.0f, 10.0f, 0.0f}, glm::vec3(1.0f), 6.0f); // I = m s^2 / 6 = 1
    Rigidbody& body = *box.GetComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetAngularDrag(0.0f);
    EXPECT_NEAR(body.InertiaTensor().x, 1.0f, 1e-5f);
    body.AddForceAtPosition({0.0f, 0.0f, 1.0f}, box.Position() + glm::vec3(0.0f, 1.0f, 0.0f),
                            ForceMode::Impulse);
    Frames(1);
    EXPECT_NEAR(body.Velocity().z, 1.0f / 6.0f, 1e-5f);
    EXPECT_NEAR(body.AngularVelocity().x, 1.0f, 1e-4f) << "1 N s at 1 m: 1 rad/s on an inertia of 1";
    body.SetAngularVelocity(glm::vec3(0.0f));
    body.AddTorque({0.0f, 2.0f, 0.0f}, ForceMode::VelocityChange);
    Frames(1);
    EXPECT_NEAR(body.AngularVelocity().y, 2.0f, 1e-4f);
}

TEST_F(RigidbodyTest, DragSlowsABodyAndItsSpinIsClampedToTheLargestAngularVelocity) {
    GameObject& box = Crate("box", {0.0f, 10.0f, 0.0f});
    Rigidbody& body = *box.GetComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetDrag(1.0f);
    body.SetVelocity({10.0f, 0.0f, 0.0f});
    body.SetMaxAngularVelocity(3.0f);
    body.SetAngularVelocity({0.0f, 10.0f, 0.0f});
    Frames(1);
    EXPECT_NEAR(glm::length(body.AngularVelocity()), 3.0f, 1e-4f);
    Frames(59);
    // A share of 1 of the speed a second, lost step by step: (1 - 1/60)^60 of it is left.
    EXPECT_NEAR(body.Velocity().x, 10.0f * std::pow(1.0f - 1.0f / 60.0f, 60.0f), 0.01f);
    EXPECT_THROW(body.SetDrag(-1.0f), ArgumentError);
    EXPECT_THROW(body.SetMass(0.0f), ArgumentError);
    EXPECT_EQ(body.Mass(), 1.0f);
}

TEST_F(RigidbodyTest, AnExplosionPushesAwayFallingOffWithDistanceAndNothingBeyondItsRadius) {
    const struct {
        float distance;
        float mass;
        float expected; // the speed away from the blast, as a velocity change of 10 over 4 m
    } cases[] = {
        {1.0f, 1.0f, 7.5f},
        {1.0f, 50.0f, 7.5f}, // a velocity change: the mass does not matter
        {3.0f, 1.0f, 2.5f},
        {5.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        GameObject& box = Crate("crate", {c.distance, 20.0f, 0.0f}, glm::vec3(1.0f), c.mass);
        Rigidbody& body = *box.GetComponent<Rigidbody>();
        body.SetUseGravity(false);
        body.AddExplosionForce(10.0f, {0.0f, 20.0f, 0.0f}, 4.0f, 0.0f, ForceMode::VelocityChange);
        Frames(1);
        EXPECT_NEAR(body.Velocity().x, c.expected, 1e-4f);
        EXPECT_NEAR(body.Velocity().y, 0.0f, 1e-5f);
        world.Destroy(box);
    }
    // Lifted: the blast's centre taken 1 m down pushes up as well as away.
    GameObject& box = Crate("lifted", {1.0f, 20.0f, 0.0f});
    box.GetComponent<Rigidbody>()->AddExplosionForce(10.0f, {0.0f, 20.0f, 0.0f}, 4.0f, 1.0f,
                                                     ForceMode::VelocityChange);
    Frames(1);
    EXPECT_GT(box.GetComponent<Rigidbody>()->Velocity().y, 1.0f);
}

TEST_F(RigidbodyTest, TheMassCentreMovesWhenSetAndWhenAPartLeavesTheBody) {
    GameObject& cart = Build("cart", [](GameObject& o) {
        o.AddComponent<Rigidbody>([](Rigidbody& b) { b.SetUseGravity(false); });
        o.AddComponent<BoxCollider>();
        GameObject& part = o.GetScene().CreateGameObject("part");
        part.SetParent(&o, false);
        part.SetLocalPosition({2.0f, 0.0f, 0.0f});
        part.AddComponent<BoxCollider>();
    });
    Rigidbody& body = *cart.GetComponent<Rigidbody>();
    EXPECT_NEAR(body.CenterOfMass().x, 1.0f, 1e-5f);

    // Set every step, it stays put and the body keeps to where the physics leaves it.
    for (int step = 0; step < 5; ++step) {
        body.SetCenterOfMass({0.0f, -0.5f, 0.0f});
        Frames(1);
    }
    EXPECT_EQ(body.CenterOfMass(), glm::vec3(0.0f, -0.5f, 0.0f));
    EXPECT_NEAR(body.WorldCenterOfMass().y, cart.Position().y - 0.5f, 1e-5f);
    body.ResetCenterOfMass();

    GameObject& part = cart.Child(0);
    part.SetParent(nullptr);
    EXPECT_NEAR(body.CenterOfMass().x, 0.0f, 1e-5f) << "at once, before any step";
    EXPECT_EQ(part.GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
    EXPECT_NEAR(body.InertiaTensor().x, 1.0f / 6.0f, 1e-5f) << "a 1 kg cube of 1 m alone";
    Frames(1);
    EXPECT_EQ(part.Position(), glm::vec3(2.0f, 0.0f, 0.0f)) << "static now: it stays where it was let go";
}

TEST_F(RigidbodyTest, AFrozenAxisHoldsAndSleepingBodiesWakeWhenTouched) {
    Floor();
    GameObject& held = Ball("held", {0.0f, 3.0f, 0.0f});
    held.GetComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezePositionY);
    GameObject& sleeper = Crate("sleeper", {3.0f, 0.5f, 0.0f});
    Frames(60);
    EXPECT_EQ(held.Position().y, 3.0f);

    Rigidbody& body = *sleeper.GetComponent<Rigidbody>();
    body.Sleep();
    EXPECT_TRUE(body.IsSleeping());
    Frames(5);
    EXPECT_TRUE(body.IsSleeping());
    body.AddForce({0.0f, 20.0f, 0.0f}, ForceMode::VelocityChange);
    EXPECT_FALSE(body.IsSleeping()) << "a push wakes it";
    Frames(5);
    EXPECT_GT(sleeper.Position().y, 1.0f);
}

TEST_F(RigidbodyTest, ADestroyRequestTakesTheBodyOutOfThePhysicsAtOnce) {
    Floor();
    GameObject& crate = Crate("crate", {0.0f, 0.5f, 0.0f});
    Frames(1);
    ASSERT_TRUE(Physics::Raycast(world, {0.0f, 5.0f, 0.0f}, -kUp).has_value());
    EXPECT_EQ(Physics::Raycast(world, {0.0f, 5.0f, 0.0f}, -kUp)->collider->GetGameObject().Name(), "crate");
    const std::size_t before = Physics().HandleCount();
    world.Destroy(crate);
    EXPECT_EQ(Physics().HandleCount(), before - 2) << "its body and its collider";
    EXPECT_EQ(Physics::Raycast(world, {0.0f, 5.0f, 0.0f}, -kUp)->collider->GetGameObject().Name(), "floor");
    Frames(1);
    EXPECT_EQ(Physics().HandleCount(), before - 2);
}

// A child placed by SetLocalPosition under a body made moments before stands where it was put,
// for the placement read back and for the physics, whatever was read or made first.
TEST_F(RigidbodyTest, AChildPlacedUnderAFreshlyMadeBodyStandsWhereItWasPut) {
    struct Case {
        const char* name;
        bool kinematic;
        bool inTheBatch;    // the child is made with the body, else after it woke
        bool colliderFirst; // the child's collider is added before it is placed
        bool readFirst;     // the body and the child are read before the child is placed
        bool bodyLast;      // the Rigidbody is added after the child is placed
    };
    const Case cases[] = {
        {"dynamic, made with the body", false, true, false, false, false},
        {"kinematic, made with the body", true, true, false, false, false},
        {"made after the body woke", false, false, false, false, false},
        {"its collider first", false, true, true, false, false},
        {"its collider first, after the body woke", true, false, true, false, false},
        {"read before it is placed", false, true, false, true, false},
        {"read before it is placed, after the body woke", false, false, true, true, false},
        {"the body made last", false, true, false, true, true},
        {"the body made last, after the child woke", true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float x = 20.0f * static_cast<float>(&c - cases);
        GameObject* child = nullptr;
        const auto makeBody = [&](GameObject& object) {
            auto& rigidbody = object.AddComponent<Rigidbody>();
            rigidbody.SetKinematic(c.kinematic);
            rigidbody.SetUseGravity(false);
        };
        const auto place = [&](GameObject& body) {
            child = &body.GetScene().CreateGameObject("Child", &body);
            if (c.colliderFirst) child->AddComponent<BoxCollider>();
            if (c.readFirst) {
                EXPECT_EQ(child->Position(), body.Position()) << "not placed yet";
            }
            child->SetLocalPosition({0, 0, 3});
            if (!c.colliderFirst) child->AddComponent<BoxCollider>();
            if (c.bodyLast) makeBody(body);
        };
        GameObject& body = Build("Body", [&](GameObject& object) {
            object.SetPosition({x, 50, 0});
            if (c.readFirst) (void)object.Position();
            if (!c.bodyLast) makeBody(object);
            if (c.inTheBatch) place(object);
        });
        if (!c.inTheBatch) place(body);
        EXPECT_LT(glm::length(child->Position() - glm::vec3(x, 50, 3)), 1e-4f);
        world.Step(1.0 / 60.0);
        EXPECT_LT(glm::length(child->Position() - glm::vec3(x, 50, 3)), 1e-4f);
        EXPECT_EQ(rl::Physics::OverlapBox(world, {x, 50, 3}, glm::vec3(0.1f)).size(), 1u)
            << "the collider is at the child";
        EXPECT_TRUE(rl::Physics::OverlapBox(world, {x, 50, 0}, glm::vec3(0.1f)).empty()) << "not at the body";
    }
}

} // namespace
} // namespace rl::test
