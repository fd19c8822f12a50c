// The vehicle switch: the first body, which type a tap goes to, what a failed search leaves, and a
// disabled switch.

#include "tests/game/vehicles/car_switch_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The letter in a body's name is its type and the digit its skin, so "a-0" is type 0 with skin 0.
// The empty tested list is what shows that the first body is placed without a search.
TEST_F(CarSwitchTest, TheFirstReadMakesTypeZeroWhereTheSpawnPositionIsWithoutASearch) {
    // Has to come before the first Current(), because that read is what makes the body; HasCar()
    // only asks.
    EXPECT_FALSE(carSwitch->HasCar());
    EXPECT_EQ(Current(), "a-0");
    EXPECT_EQ(carSwitch->ActiveCarIndex(), 0);
    EXPECT_EQ(&carSwitch->GetCarConfig(), &Type(0));
    EXPECT_EQ(CurrentObject().Position(), glm::vec3(0.0f));
    EXPECT_EQ(CurrentObject().Parent(), nullptr);
    // Two unit quaternions have a dot product of 1 only when they are equal, so this compares the
    // whole rotation within rounding.
    EXPECT_NEAR(glm::dot(CurrentObject().Rotation(), rotation), 1.0f, 1e-6f);
    EXPECT_THAT(tested, IsEmpty());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Current(), "a-0");
    EXPECT_EQ(changes, 1) << "a second read makes no other body";
}

TEST_F(CarSwitchTest, TheInitialIndexIsTakenOnceByTheFirstBody) {
    storage->MakeOwned(&Type(2));
    // The index is static, so it must be set before the first read. Making the body puts it back
    // to 0, otherwise a later switch would start with this type too.
    CarSwitch::NextInitialCarIndex = 2;
    EXPECT_EQ(Current(), "c-0");
    EXPECT_EQ(CarSwitch::NextInitialCarIndex, 0);
    EXPECT_EQ(carSwitch->CarIndex(), 2);
}

// Each tap searches on from the current type and wraps round. With A and C owned, the tap from 0
// skips B and gives C, the next wraps to A, and the third gives C again. An expected type
// overrides that order, even when it is the current one.
TEST_F(CarSwitchTest, ATapGoesToTheExpectedOrTheNextOwnedTypeInListOrder) {
    struct Case {
        const char* name;
        std::vector<int> owned; // besides A
        int expected;           // -1: no expecting zone
        std::vector<std::string> afterEachTap;
    };
    const Case cases[] = {
        {"B is not owned", {2}, -1, {"c-0", "a-0", "c-0"}},
        {"all owned", {1, 2}, -1, {"b-0", "c-0", "a-0"}},
        {"only A: it is made again", {}, -1, {"a-0", "a-0"}},
        {"C expected skips an owned B", {1, 2}, 2, {"c-0", "c-0"}},
        {"the current type expected", {1, 2}, 0, {"a-0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets what the previous case owned before a new slot is made; otherwise "only A" would
        // still own B and C and go to "b-0".
        stored.record.reset();
        MakeSlot();
        for (int type : c.owned)
            storage->MakeOwned(&Type(type));
        world.CreateHierarchy(*world.ActiveScene(), "Zone", [&](GameObject& object) {
            if (c.expected < 0) return;
            auto& zone = object.AddComponent<ExpectedCarZone>([&](ExpectedCarZone& made) {
                SetDesignerField(made, "_expectedCar", list->CarConfigs()[c.expected]);
            });
            expectation->Expect(zone);
        });
        // Makes the first body, so that the taps start from type 0 and there is an Id to compare
        // with.
        ASSERT_EQ(Current(), "a-0");
        for (const std::string& next : c.afterEachTap) {
            // The name cannot show a remake from "a-0" to "a-0", so the Id is compared as well.
            const ObjectId before = CurrentObject().Id();
            carSwitch->TryActivateNext();
            EXPECT_EQ(Current(), next);
            EXPECT_NE(CurrentObject().Id(), before) << "a tap always makes a new body";
        }
        EXPECT_THAT(noRoom, IsEmpty());
    }
}

TEST_F(CarSwitchTest, AnExpectedTypeThePlayerDoesNotOwnLeavesTheBodyAndSaysWhy) {
    // B is owned and next in order, so falling back to it when C is refused would show as a new
    // body.
    storage->MakeOwned(&Type(1));
    world.CreateHierarchy(*world.ActiveScene(), "Zone", [&](GameObject& object) {
        expectation->Expect(object.AddComponent<ExpectedCarZone>(
            [&](ExpectedCarZone& made) { SetDesignerField(made, "_expectedCar", list->CarConfigs()[2]); }));
    });
    const ObjectId first = CurrentObject().Id();
    carSwitch->TryActivateNext();
    // The second tap shows that the refusal is reported for each tap and not just once.
    carSwitch->TryActivateNext();
    EXPECT_EQ(CurrentObject().Id(), first);
    EXPECT_THAT(noRoom, ElementsAre(NoValidLocationReason::ExpectedCarNotOwned,
                                    NoValidLocationReason::ExpectedCarNotOwned));
    EXPECT_EQ(changes, 1);
    EXPECT_THAT(tested, IsEmpty()) << "no type qualified, so none was searched for";
}

TEST_F(CarSwitchTest, AFailedSearchKeepsTheBodyAndTheSwitchStaysUsable) {
    storage->MakeOwned(&Type(1));
    Current();
    // A place away from the origin, so that the zero left by the failed search can be told from
    // the position found before it.
    CurrentObject().SetPosition({3, 1, 7});
    Ref<GameObject> first = RefTo(CurrentObject());
    ASSERT_TRUE(carSwitch->TrySetupValidPosition(1));
    EXPECT_EQ(carSwitch->SpawnPosition(), glm::vec3(3, 1, 7));
    // Drops the points of the successful search above, which would spoil the count below.
    tested.clear();
    blocked = [](glm::vec3) { return true; };
    carSwitch->TryActivateNext();
    // A replaced body goes only at the end of a frame, so the Ref proves that the body was kept
    // only once a frame has passed.
    Frame();
    EXPECT_TRUE(first);
    EXPECT_EQ(Current(), "a-0");
    EXPECT_EQ(carSwitch->SpawnPosition(), glm::vec3(0.0f)) << "a failed search leaves zero";
    EXPECT_THAT(noRoom, ElementsAre(NoValidLocationReason::NoFreeSpot));
    EXPECT_EQ(changes, 1);
    // Both owned types were searched for: 1 + 19 rings of 182 points each.
    EXPECT_EQ(tested.size(), 2u * (1 + 19 * 182));

    blocked = nullptr;
    carSwitch->TryActivateNext();
    EXPECT_EQ(Current(), "b-0");
    // The new search starts from where the old body stands, not from the SpawnPosition() that the
    // failure left at zero.
    EXPECT_EQ(CurrentObject().Position(), glm::vec3(3, 1, 7));
    Frame();
    EXPECT_FALSE(first) << "the old body goes at the end of the frame";
}

TEST_F(CarSwitchTest, ADisabledSwitchIgnoresEveryRequest) {
    storage->MakeOwned(&Type(1));
    // The body is made before disabling, since a disabled switch makes none on a read. B is owned,
    // so that a tap would otherwise have somewhere to go.
    Current();
    std::vector<std::string> disabled;
    carSwitch->Disabled().Add({this, &disabled, [&] { disabled.push_back("Disabled"); }});
    carSwitch->Disable();
    EXPECT_THAT(disabled, ElementsAre("Disabled"));
    carSwitch->TryActivateNext();
    carSwitch->ActivateCar(1);
    EXPECT_EQ(Current(), "a-0");
    EXPECT_EQ(changes, 1);
    EXPECT_THAT(noRoom, IsEmpty());
    EXPECT_THAT(tested, IsEmpty());
}

TEST_F(CarSwitchTest, ADisabledSwitchThatNeverHadABodyHasNone) {
    carSwitch->Disable();
    // Reading Car() here returns null instead of making type zero, and HasCar() is still false
    // after it.
    EXPECT_EQ(carSwitch->Car(), nullptr);
    EXPECT_EQ(wheels->MovementDirection(), 0.0f);
    EXPECT_FALSE(carSwitch->HasCar());
}

TEST_F(CarSwitchTest, ActivateCarTakesTheIndexModuloTheCountAndMarksActivationPastTheFirstLevel) {
    struct Case {
        int requested;
        int carIndex;
        const char* made;
    };
    // The remainder keeps the sign of the request, as in C++: with three types -5 gives -2, and a
    // negative index makes type 0. B and C are made although nothing here grants them, so
    // ActivateCar does not ask for ownership.
    const Case cases[] = {{4, 1, "b-0"}, {3, 0, "a-0"}, {-1, -1, "a-0"}, {-5, -2, "a-0"}, {2, 2, "c-0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        carSwitch->ActivateCar(c.requested);
        EXPECT_EQ(carSwitch->CarIndex(), c.carIndex);
        EXPECT_EQ(Current(), c.made);
    }
    EXPECT_FALSE(CarSwitch::IsActivated) << "level index 0";
    // From a negative CarIndex the next tap still finds a type.
    carSwitch->ActivateCar(-1);
    carSwitch->TryActivateNext();
    EXPECT_EQ(Current(), "a-0");

    progress->SetNextLevelIndex(1);
    carSwitch->ActivateCar(0);
    EXPECT_TRUE(CarSwitch::IsActivated);
}

TEST_F(CarSwitchTest, TheButtonShowsOnlyWithTwoOwnedTypes) {
    EXPECT_FALSE(carSwitch->AtLeastTwoCarsAreOwned());
    storage->MakeOwned(&Type(2));
    EXPECT_TRUE(carSwitch->AtLeastTwoCarsAreOwned());
}

TEST_F(CarSwitchTest, ABodyIsMadeFromItsTypesActiveSkin) {
    // Owning skin 1 alone is enough for the tap to reach B, but the active skin stays at 0 until
    // it is set.
    storage->MakeOwned(&Type(1), 1);
    EXPECT_EQ(storage->GetActiveSkinIndex(&Type(1)), 0) << "no SkinAutoEquip here";
    storage->SetActiveSkinIndex(&Type(1), 1);
    carSwitch->TryActivateNext();
    EXPECT_EQ(Current(), "b-1");
}

} // namespace
} // namespace rl::test
