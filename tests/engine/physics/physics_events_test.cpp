// Trigger and contact events as components hear them: once per crossing, to both sides and to the
// body's object, with the normal toward the receiver; what a callback changes (destroying,
// disabling, reparenting, an explosion) is safe, and a collider gone is never named again.

#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rl::test {
namespace {

class PhysicsEventsTest : public PhysicsTest {
protected:
    // A trigger gate 2 m deep at x = 0, and a kinematic ball carried through it along +X.
    struct Crossing {
        GameObject* gate;
        GameObject* ball;
    };
    Crossing Gate() {
        GameObject& gate = StaticBox("gate", {0.0f, 0.0f, 0.0f}, {2.0f, 4.0f, 4.0f}, true);
        GameObject& ball = Ball("ball", {-3.0f, 0.0f, 0.0f});
        ball.GetComponent<Rigidbody>()->SetKinematic(true);
        return {&gate, &ball};
    }
    void Carry(GameObject& ball, float from, float to, int frames) {
        for (int frame = 1; frame <= frames; ++frame) {
            ball.SetPosition(
                {from + (to - from) * static_cast<float>(frame) / static_cast<float>(frames), 0.0f, 0.0f});
            Frames(1);
        }
    }
};

TEST_F(PhysicsEventsTest, ATriggerHearsEnterAndExitOnceACrossingAndStayBetween) {
    const Crossing crossing = Gate();
    EventLog& gate = Listen(*crossing.gate);
    EventLog& ball = Listen(*crossing.ball);
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        Carry(*crossing.ball, -3.0f, 3.0f, 60);
        Carry(*crossing.ball, 3.0f, -3.0f, 60); // and back: a second crossing each pass
        for (EventLog* log : {&gate, &ball}) {
            EXPECT_EQ(log->Count("OnTriggerEnter"), 2u * pass);
            EXPECT_EQ(log->Count("OnTriggerExit"), 2u * pass);
            EXPECT_GT(log->Count("OnTriggerStay"), 10u * pass);
            EXPECT_EQ(log->Count("OnCollisionEnter"), 0u) << "a trigger pushes nothing";
        }
    }
    EXPECT_EQ(gate.heard.front().other, "ball");
    EXPECT_EQ(ball.heard.front().other, "gate");
    EXPECT_NEAR(crossing.ball->Position().y, 0.0f, 1e-6f) << "nothing pushed it";
}

TEST_F(PhysicsEventsTest, ABodyMadeInsideATriggerEntersOnTheNextStepAndALeavingOneMayBeSilent) {
    GameObject& zone = StaticBox("zone", {0.0f, 10.0f, 0.0f}, {6.0f, 6.0f, 6.0f}, true);
    EventLog& log = Listen(zone);
    Frames(1);
    Ball("inside", {0.0f, 10.0f, 0.0f}).GetComponent<Rigidbody>()->SetUseGravity(false);
    EXPECT_EQ(log.Count("OnTriggerEnter"), 0u);
    Frames(1);
    EXPECT_EQ(log.Count("OnTriggerEnter", "inside"), 1u) << "entered on its first step";
    Frames(3);
    EXPECT_EQ(log.Count("OnTriggerEnter", "inside"), 1u);

    // Disabled or destroyed inside, it leaves without an exit, and no later event names it.
    GameObject& other = Ball("other", {1.0f, 10.0f, 0.0f});
    other.GetComponent<Rigidbody>()->SetUseGravity(false);
    Frames(2);
    ASSERT_EQ(log.Count("OnTriggerEnter", "other"), 1u);
    world.Destroy(other);
    other.GetComponent<SphereCollider>()->SetEnabled(false);
    Frames(3);
    GameObject* inside = nullptr;
    for (std::size_t i = 0; i < TestScene().RootCount(); ++i)
        if (TestScene().Root(i).Name() == "inside") inside = &TestScene().Root(i);
    ASSERT_NE(inside, nullptr);
    inside->GetComponent<SphereCollider>()->SetEnabled(false);
    const std::size_t heard = log.heard.size();
    Frames(3);
    EXPECT_EQ(log.heard.size(), heard) << "no exit, and nothing more of either";
    EXPECT_EQ(log.Count("OnTriggerExit"), 0u);
}

TEST_F(PhysicsEventsTest, BothSidesHearAContactWithTheNormalTowardThemselves) {
    GameObject& floor = Floor();
    // A wheel on a child object of its body: the body's object hears it too.
    GameObject& car = Build("car", [](GameObject& o) {
        o.SetPosition({0.0f, 2.0f, 0.0f});
        o.AddComponent<Rigidbody>();
        GameObject& wheel = o.GetScene().CreateGameObject("wheel");
        wheel.SetParent(&o, false);
        wheel.AddComponent<SphereCollider>();
    });
    EventLog& ground = Listen(floor);
    EventLog& wheel = Listen(car.Child(0));
    EventLog& body = Listen(car);
    Frames(120);
    ASSERT_EQ(wheel.Count("OnCollisionEnter"), 1u);
    ASSERT_EQ(ground.Count("OnCollisionEnter"), 1u);
    ASSERT_EQ(body.Count("OnCollisionEnter"), 1u);
    const HeardEvent& onWheel = wheel.heard.front();
    const HeardEvent& onGround = ground.heard.front();
    EXPECT_EQ(onWheel.other, "floor");
    EXPECT_EQ(onWheel.self, "wheel");
    EXPECT_EQ(onGround.other, "wheel");
    EXPECT_GT(onWheel.normal.y, 0.99f) << "the ground's normal points up, toward the wheel";
    EXPECT_LT(onGround.normal.y, -0.99f) << "and down, toward the ground";
    EXPECT_GT(onWheel.contacts, 0u);
    EXPECT_GT(onWheel.relativeVelocity.y, 3.0f) << "the ground came up at the falling wheel";
    EXPECT_LT(onGround.relativeVelocity.y, -3.0f);
    EXPECT_GT(wheel.Count("OnCollisionStay"), 50u);

    // Lifted off, each side hears it part once.
    car.GetComponent<Rigidbody>()->AddForce({0.0f, 8.0f, 0.0f}, ForceMode::VelocityChange);
    Frames(20);
    EXPECT_EQ(wheel.Count("OnCollisionExit"), 1u);
    EXPECT_EQ(ground.Count("OnCollisionExit"), 1u);
}

TEST_F(PhysicsEventsTest, ACollisionMatrixPairSwitchedOffSilencesTriggersAndContactsWithoutExits) {
    const Crossing crossing = Gate();
    EventLog& gate = Listen(*crossing.gate);
    crossing.ball->GetComponent<SphereCollider>()->SetLayer(3);
    crossing.gate->GetComponent<BoxCollider>()->SetLayer(4);
    Carry(*crossing.ball, -3.0f, 0.0f, 30);
    ASSERT_EQ(gate.Count("OnTriggerEnter"), 1u);
    const CollisionMatrix before = Physics::GetCollisionMatrix();
    Physics::IgnoreLayerCollision(3, 4);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 3));
    const std::size_t heard = gate.heard.size();
    Carry(*crossing.ball, 0.0f, 3.0f, 30);
    Carry(*crossing.ball, 3.0f, -3.0f, 60);
    EXPECT_EQ(gate.heard.size(), heard) << "nothing at all: no exit, no new crossing";

    Physics::SetCollisionMatrix(before);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
    Carry(*crossing.ball, -3.0f, 3.0f, 60);
    EXPECT_EQ(gate.Count("OnTriggerEnter"), 2u) << "the matrix put back, the crossing is heard again";
    EXPECT_EQ(gate.Count("OnTriggerExit"), 1u);
}

TEST_F(PhysicsEventsTest, WhatACallbackDoesIsSafeAndAColliderGoneIsNeverNamedAgain) {
    // Three balls land on a floor in the same step. The floor's first contact callback, whichever
    // ball it names, takes the two others out before their events of that step come; it also
    // blows the one it names aside and moves one of the others under it.
    const struct {
        const char* name;
        std::function<void(World&, GameObject&)> takeOut;
    } cases[] = {
        {"destroys them", [](World& w, GameObject& ball) { w.Destroy(ball); }},
        {"destroys their colliders",
         [](World& w, GameObject& ball) { w.Destroy(*ball.GetComponent<SphereCollider>()); }},
        {"disables their colliders",
         [](World&, GameObject& ball) { ball.GetComponent<SphereCollider>()->SetEnabled(false); }},
        {"deactivates them", [](World&, GameObject& ball) { ball.SetActive(false); }},
    };
    float height = 0.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        height -= 100.0f; // each case on a floor of its own, far from the others
        GameObject& floor = StaticBox("floor", {0.0f, height - 0.5f, 0.0f}, {40.0f, 1.0f, 40.0f});
        EventLog& ground = Listen(floor);
        struct Dropped {
            GameObject* ball; // gone once destroyed: use its name and id
            std::string name;
            ObjectId id;
            std::unique_ptr<std::vector<HeardEvent>> heard; // outlives the ball's own log
            std::size_t heardAtTakeOut = 0;
            bool out = false;
        };
        std::vector<Dropped> balls;
        for (const char* name : {"a", "b", "c"}) {
            GameObject& ball = Ball(name, {static_cast<float>(balls.size()) * 2.0f, height + 0.6f, 0.0f});
            balls.push_back({&ball, name, ball.Id(), std::make_unique<std::vector<HeardEvent>>()});
            Listen(ball).alsoTo = balls.back().heard.get();
        }
        std::size_t groundAtTakeOut = 0;
        ground.onEvent = [&](EventLog&, const HeardEvent& event) {
            if (groundAtTakeOut != 0) return;
            groundAtTakeOut = ground.heard.size();
            GameObject* named = nullptr;
            for (Dropped& dropped : balls)
                if (dropped.ball->Name() == event.other) named = dropped.ball;
            named->GetComponent<Rigidbody>()->AddExplosionForce(5.0f, named->Position() - kUp, 3.0f);
            for (Dropped& dropped : balls) {
                if (dropped.ball == named) continue;
                dropped.out = true;
                dropped.heardAtTakeOut = dropped.heard->size();
                c.takeOut(world, *dropped.ball);
                dropped.ball->SetParent(named);
            }
        };
        Frames(30);
        ASSERT_NE(groundAtTakeOut, 0u);
        for (const Dropped& dropped : balls) {
            if (!dropped.out) continue;
            const std::string& name = dropped.name;
            for (std::size_t i = groundAtTakeOut; i < ground.heard.size(); ++i)
                EXPECT_NE(ground.heard[i].other, name) << ground.heard[i].callback;
            EXPECT_EQ(dropped.heard->size(), dropped.heardAtTakeOut) << name << " heard more of its landing";
        }
        EXPECT_GT(ground.heard.size(), groundAtTakeOut) << "the ball that stays goes on being heard";
        world.Destroy(floor);
        for (const Dropped& dropped : balls)
            if (object_table::IsAlive(dropped.id)) world.Destroy(*dropped.ball);
        Frames(1);
    }
}

} // namespace
} // namespace rl::test
