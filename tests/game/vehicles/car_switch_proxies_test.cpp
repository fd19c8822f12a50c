// What acts on a slot's vehicle through the switch: the proxies follow the current body, the
// race start carries over to later bodies, a skin change re-makes the body where it stood, and the
// reference point follows the body.

#include "game/vehicles/car_switch_reference.h"
#include "game/vehicles/runtime_car_skin_switch.h"
#include "tests/game/vehicles/car_switch_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// With type B owned besides the default A, the switch has a second type to go to.
class CarSwitchProxiesTest : public CarSwitchTest {
protected:
    CarSwitchProxiesTest() { storage->MakeOwned(&Type(1)); }

    // The tap the player makes; the new body must differ from the old.
    void Switch() {
        // Ids are compared because they tell two body objects apart. A failed ASSERT leaves this
        // helper only, so the calling test would still run on.
        const ObjectId before = CurrentObject().Id();
        carSwitch->TryActivateNext();
        ASSERT_NE(CurrentObject().Id(), before);
    }
};

TEST_F(CarSwitchProxiesTest, WheelsAndBodyAreTheCurrentBodysAndANewBodyStartsWithItsOwnValues) {
    carSwitch->Car(); // the first body, as the level loader makes it
    wheels->SetMovementDirection(0.7f);
    EXPECT_EQ(WheelsPart().direction, 0.7f);
    wheels->SetEnabled(false);
    // The fake is checked through the component's own flag, which shows that the call on the proxy
    // reached the real component on the body.
    EXPECT_FALSE(WheelsPart().Component::Enabled());
    EXPECT_FALSE(wheels->Enabled());
    body->SetPrimaryPosition({1, 2, 3});
    body->AddForce({0, 9, 0}, ForceMode::VelocityChange);
    BodyPart().velocity = {4, 0, 0};
    EXPECT_EQ(CurrentObject().Position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(body->PrimaryPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(body->Velocity(), glm::vec3(4, 0, 0));
    EXPECT_EQ(body->WorldCenterOfMass(), glm::vec3(1, 2.25f, 3));
    EXPECT_EQ(&body->SceneObject(), &CurrentObject());
    const glm::quat turned = glm::angleAxis(1.0f, glm::vec3(1, 0, 0));
    body->SetPrimaryRotation(turned);
    // The dot product of two equal unit quaternions is 1, so this compares the rotations with room
    // for rounding.
    EXPECT_NEAR(glm::dot(body->PrimaryRotation(), turned), 1.0f, 1e-6f);
    EXPECT_EQ(BodyPart().forces.size(), 1u);

    Switch();
    // The 0.7 and the disabled state set above went to the old body. The proxy reads through to
    // the new one, which still has its defaults.
    EXPECT_EQ(wheels->MovementDirection(), 0.0f);
    EXPECT_TRUE(wheels->Enabled());
    EXPECT_EQ(body->Velocity(), glm::vec3(0.0f));
    EXPECT_THAT(BodyPart().forces, IsEmpty());
    EXPECT_TRUE(wheels->Component::Enabled()) << "the proxy's own state is not the body's";
}

TEST_F(CarSwitchProxiesTest, HeightFollowsTheCurrentBodyAndIgnoresTheOneItReplaced) {
    std::vector<const IHeightController*> senders;
    height->HeightChanged().Add(
        {this, &senders, [&](IHeightController& sender) { senders.push_back(&sender); }});
    carSwitch->Car();
    Frame(); // the proxy's first run
    height->SetHeight(0.5f);
    EXPECT_EQ(HeightPart().height, 0.5f);
    EXPECT_EQ(height->Height(), 0.5f);
    height->SetEnabled(false);
    EXPECT_FALSE(HeightPart().enabled);
    height->SetHeight(0.9f);
    EXPECT_EQ(height->Height(), 0.5f) << "a disabled controller keeps its height";
    // One event for three calls: 0.5 was a change, disabling raises nothing, and 0.9 was refused.
    // The sender is the proxy and not the fake behind it, so listeners need not know which body is
    // current.
    EXPECT_THAT(senders, ElementsAre(height));

    FakeHeight& old = HeightPart();
    Switch();
    EXPECT_EQ(old.changed.Count(), 0u) << "the old body's controller is let go";
    // The old controller was disabled above, and SetHeight would return early. Without enabling it
    // no event would be raised, and the check below would pass even if the proxy still listened.
    old.enabled = true;
    old.SetHeight(0.3f);
    EXPECT_EQ(senders.size(), 1u);
    EXPECT_EQ(height->Height(), 0.0f);
    height->SetHeight(1.0f);
    EXPECT_THAT(senders, ElementsAre(height, height));

    FakeHeight& current = HeightPart();
    // A frame is stepped after Destroy before the counts are read, and the proxy must by then have
    // removed its listeners from both the body's controller and the switch.
    world.Destroy(*height);
    Frame();
    EXPECT_EQ(current.changed.Count(), 0u);
    EXPECT_EQ(carSwitch->ActiveCarChanged().Count(), 2u) << "the fixture's listener and the activator's";
}

TEST_F(CarSwitchProxiesTest, ABodyStandsStillUntilTheRaceStartsAndLaterBodiesDriveAtOnce) {
    carSwitch->Car();
    Frame();
    EXPECT_FALSE(WheelsPart().Enabled()) << "off from its first run";
    // The wheels are off from a body's first run, so a switch before the start must give another
    // body that stands still, not one that drives.
    Switch();
    Frame();
    EXPECT_FALSE(WheelsPart().Enabled()) << "a switch before the start";

    activator->Activate();
    EXPECT_TRUE(WheelsPart().Enabled());
    Switch();
    // This is checked before a frame is stepped. The first run that normally turns the wheels off
    // comes later, and must not undo the activation.
    EXPECT_TRUE(WheelsPart().Enabled()) << "activated in the call that made it";
    Frame();
    EXPECT_TRUE(WheelsPart().Enabled()) << "and its first run keeps it so";

    // The race has already started, so the wheels staying off shows that the new body was not
    // activated by the switch itself.
    activator->SetEnabled(false);
    Switch();
    Frame();
    EXPECT_FALSE(WheelsPart().Enabled()) << "a disabled activator does not follow the switch";
}

TEST_F(CarSwitchProxiesTest, AnActiveSkinChangeReMakesTheDrivenTypeWhereItStood) {
    auto& skinSwitch =
        carSwitch->GetGameObject().AddComponent<RuntimeCarSkinSwitch>([&](RuntimeCarSkinSwitch& made) {
            made.Construct(RefTo(*carSwitch), Ref<ICarSkinStorage>(storage, storage->Id()));
        });
    storage->SetActiveSkinIndex(&Type(0), 1);
    EXPECT_FALSE(carSwitch->HasCar()) << "no body to re-skin yet";
    // The skin goes back to 0 before a body exists, so the first body, made by BodyPart() below,
    // is a-0. The later a-1 can then come only from the skin change.
    storage->SetActiveSkinIndex(&Type(0), 0);

    BodyPart().SetPrimaryPosition({3, 1, 7});
    storage->SetActiveSkinIndex(&Type(0), 1);
    EXPECT_EQ(Current(), "a-1");
    EXPECT_EQ(body->PrimaryPosition(), glm::vec3(3, 1, 7));

    const ObjectId current = CurrentObject().Id();
    // Type A is the one in the slot, so a change to B's skin must leave the body alone. The id is
    // compared because a needless re-make would keep the name a-1.
    storage->SetActiveSkinIndex(&Type(1), 1);
    EXPECT_EQ(CurrentObject().Id(), current) << "another type's skin";
    skinSwitch.SetEnabled(false);
    storage->SetActiveSkinIndex(&Type(0), 0);
    EXPECT_EQ(CurrentObject().Id(), current) << "disabled";
}

TEST_F(CarSwitchProxiesTest, TheReferenceFollowsTheBodysCentreOfMassEveryStep) {
    CarSwitchReference* reference = nullptr;
    world.CreateHierarchy(*world.ActiveScene(), "Camera target", [&](GameObject& object) {
        reference = &object.AddComponent<CarSwitchReference>(
            [&](CarSwitchReference& made) { made.Construct(RefTo(*carSwitch)); });
    });
    world.Step(0.05);
    EXPECT_FALSE(carSwitch->HasCar()) << "the reference makes no body";
    carSwitch->Car();
    world.Step(0.05);
    // The body stands at the origin, so its centre of mass, and with it the reference, is 0.25 up.
    EXPECT_EQ(reference->GetGameObject().Position(), glm::vec3(0, 0.25f, 0));
    Switch();
    // The new body is moved after the switch, so the reference must read the current body during
    // the step and not a position saved at the switch.
    BodyPart().SetPrimaryPosition({2, 0, 5});
    world.Step(0.05);
    EXPECT_EQ(reference->GetGameObject().Position(), glm::vec3(2, 0.25f, 5));
}

TEST_F(CarSwitchProxiesTest, TheLastEnteredZoneThatStillExistsSaysWhichTypeIsExpected) {
    int changed = 0;
    expectation->Changed().Add({this, &changed, [&] { ++changed; }});
    ExpectedCarZone* zones[2] = {};
    for (int i = 0; i < 2; ++i)
        world.CreateHierarchy(*world.ActiveScene(), "Zone", [&](GameObject& object) {
            zones[i] = &object.AddComponent<ExpectedCarZone>([&](ExpectedCarZone& made) {
                // Zone 0 expects the type at index 0 and zone 1 the type at index 2, so the answer
                // tells which zone is in force.
                SetDesignerField(made, "_expectedCar", list->CarConfigs()[2 * i]);
            });
        });
    const CarConfig* car = nullptr;
    ExpectedCarZone* zone = nullptr;
    EXPECT_FALSE(expectation->TryGetExpectedCar(car));
    expectation->Expect(*zones[0]);
    expectation->Expect(*zones[1]);
    // Zone 0 is already entered, so entering it again neither raises the event nor moves it to the
    // end: two changes are counted and type C stays expected.
    expectation->Expect(*zones[0]);
    EXPECT_EQ(changed, 2);
    EXPECT_TRUE(expectation->TryGetExpectedCar(car));
    EXPECT_EQ(car, &Type(2));
    expectation->RemoveExpectation(*zones[1]);
    // The second removal finds nothing and raises no event, so the count goes from 2 to 3 and not
    // to 4. Zone 0 then takes over again.
    expectation->RemoveExpectation(*zones[1]);
    EXPECT_EQ(changed, 3);
    EXPECT_TRUE(expectation->TryGetExpectedZone(zone));
    EXPECT_EQ(zone, zones[0]);
    // The zone is destroyed without RemoveExpectation, so the expectation itself has to pass over
    // it. Both out parameters held a value from before, which shows that a failed query resets
    // them to null.
    world.Destroy(zones[0]->GetGameObject());
    Frame();
    EXPECT_FALSE(expectation->TryGetExpectedZone(zone));
    EXPECT_EQ(zone, nullptr);
    EXPECT_FALSE(expectation->TryGetExpectedCar(car));
    EXPECT_EQ(car, nullptr);
}

// Until the loader makes the first body every proxy is a no-op that makes none; on a switched-off
// slot nothing makes one, the switch itself included. The race start is remembered either way.
TEST_F(CarSwitchProxiesTest, ProxiesOfASlotWithoutABodyAreNoOpsAndASwitchedOffSlotGetsNone) {
    CarSwitchReference* reference = nullptr;
    world.CreateHierarchy(*world.ActiveScene(), "Camera target", [&](GameObject& object) {
        reference = &object.AddComponent<CarSwitchReference>(
            [&](CarSwitchReference& made) { made.Construct(RefTo(*carSwitch)); });
    });
    // The setters run first, so the values read afterwards prove that nothing was kept. Without a
    // body the proxies fall back to zero values, the switch's spawn position and the slot's own
    // object.
    const auto useEveryProxy = [&] {
        wheels->SetEnabled(true);
        wheels->SetMovementDirection(1.0f);
        body->AddForce({0, 1, 0}, ForceMode::Impulse);
        body->SetPrimaryPosition({1, 2, 3});
        body->SetPrimaryRotation(glm::quat(1, 0, 0, 0));
        body->ClearVelocities();
        height->SetEnabled(true);
        height->SetHeight(0.5f);
        // With no body to start, the activator still remembers this call, and the checks at the
        // end of the test depend on it.
        activator->Activate();
        EXPECT_FALSE(wheels->Enabled());
        EXPECT_EQ(wheels->MovementDirection(), 0.0f);
        EXPECT_EQ(body->Velocity(), glm::vec3(0.0f));
        EXPECT_EQ(body->PrimaryPosition(), carSwitch->SpawnPosition());
        EXPECT_EQ(&body->SceneObject(), &carSwitch->GetGameObject());
        EXPECT_EQ(height->Height(), 0.0f);
        Frame();
        EXPECT_FALSE(carSwitch->HasCar());
    };
    {
        SCOPED_TRACE("an active slot before the loader");
        useEveryProxy();
    }
    {
        SCOPED_TRACE("a switched-off slot");
        carSwitch->GetGameObject().SetActive(false);
        useEveryProxy();
        // On an inactive slot even a direct request returns null instead of making a body.
        EXPECT_EQ(carSwitch->Car(), nullptr);
        EXPECT_EQ(reference->GetGameObject().Position(), glm::vec3(0.0f));
    }
    carSwitch->GetGameObject().SetActive(true);
    ASSERT_NE(carSwitch->Car(), nullptr);
    // Checked before a frame is stepped: Car() itself must apply the remembered start to the body
    // it makes, and the frame after it must leave the wheels on.
    EXPECT_TRUE(WheelsPart().Enabled()) << "the first body starts the race it missed";
    Frame();
    EXPECT_TRUE(WheelsPart().Enabled());
}

} // namespace
} // namespace rl::test
