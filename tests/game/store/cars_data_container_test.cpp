// The skin storage: who owns what on a fresh install, granting and selecting skins with their
// events, skins unlocked by level, argument errors, damaged records, and when the record is written.

#include "engine/assets/content.h"
#include "tests/game/store/skin_storage_fixture.h"
#include "tests/support/argument_errors.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the skin storage over a record held in memory and checks ownership, selection, events,
// refused arguments and writing. The fixture makes two vehicle types of three skins; a test builds
// a storage with the truck as default type, calls it, and compares the recorded events, the
// model's lists or the stored record. Record() comes after MakeStorage() and catches just what is
// raised from then on. A saved record or level a test wants is put in place before MakeStorage(),
// and changes reach the record when the world steps.
class CarsDataContainerTest : public SkinStorageTest {
protected:
    // Every event of the storage, in order, as "Updated", "MadeOwned moto 2", "Active moto".
    void Record(ICarSkinStorage& storage) {
        storage.Updated().Add(GlobalEventHandlerOf<>{this, &events, [this] { events.push_back("Updated"); }});
        storage.MadeOwned().Add({this, &events, [this](const CarConfig& car, int skin) {
                                     events.push_back("MadeOwned " + car.CarId() + " " +
                                                      std::to_string(skin));
                                 }});
        storage.ActiveSkinIndexChanged().Add(
            {this, &events, [this](const CarConfig& car) { events.push_back("Active " + car.CarId()); }});
    }

    // The list gives the level index that unlocks each skin, so valid skin indices are 0 to 2.
    // Skins 1 and 2 of the truck sit on either side of the limit when level 10 is next.
    CarConfig& truck = MakeCar("truck", {0, 9, 10});
    CarConfig& moto = MakeCar("moto", {0, 3, 5});
    std::vector<std::string> events;
};

TEST_F(CarsDataContainerTest, AFreshInstallOwnsOnlyTheDefaultVehiclesBaseSkin) {
    CarsDataContainer& storage = MakeStorage(truck);
    EXPECT_TRUE(storage.IsOwned(&truck));
    EXPECT_TRUE(storage.IsOwned(&truck, 0));
    EXPECT_FALSE(storage.IsOwned(&truck, 1));
    // Without a skin index the question is about the type, which takes an owned entry of that
    // type; moto has none yet.
    EXPECT_FALSE(storage.IsOwned(&moto));
    EXPECT_FALSE(storage.IsOwned(&moto, 0));
    EXPECT_EQ(storage.GetActiveSkinIndex(&truck), 0);
    // A type without a stored selection reads as skin 0, even when it is not owned.
    EXPECT_EQ(storage.GetActiveSkinIndex(&moto), 0);
    EXPECT_TRUE(storage.RequireExplicitUnlockForCars());
    world.Step(0.016);
    ASSERT_TRUE(stored.record);
    // The second list is still empty: asking for the active skins above stored no selection.
    EXPECT_EQ(*stored.record, (CarsData{{{"truck", 0}}, {}}));
}

TEST_F(CarsDataContainerTest, AGrantedSkinOwnsItsTypeAndBecomesActiveOnce) {
    CarsDataContainer& storage = MakeStorage(truck);
    Record(storage);
    // The entry raises the first Updated. The MadeOwned raise then reaches SkinAutoEquip, which
    // selects skin 2 and so raises Updated and Active, before it reaches the recorder and is noted
    // last.
    storage.MakeOwned(&moto, 2);
    // SkinAutoEquip listened first, so its selection comes inside the MadeOwned raise.
    EXPECT_THAT(events, ElementsAre("Updated", "Updated", "Active moto", "MadeOwned moto 2"));
    EXPECT_TRUE(storage.IsOwned(&moto));
    // An entry for one skin of a type also owns its base skin, but not the skins between: 2 gives
    // 0 and leaves 1 out.
    EXPECT_TRUE(storage.IsOwned(&moto, 0));
    EXPECT_FALSE(storage.IsOwned(&moto, 1));
    EXPECT_TRUE(storage.IsOwned(&moto, 2));
    EXPECT_EQ(storage.GetActiveSkinIndex(&moto), 2);

    events.clear();
    // The first call repeats an entry, and the other two ask for what skin 2 already implies. A
    // grant that changes nothing raises nothing, and the list keeps one moto entry.
    storage.MakeOwned(&moto, 2);
    storage.MakeOwned(&moto, 0); // owned through skin 2
    storage.MakeOwned(&moto);
    EXPECT_THAT(events, IsEmpty());
    EXPECT_EQ(storage.Model().OwnedSkins, (std::vector<CarSkinData>{{"truck", 0}, {"moto", 2}}));
}

TEST_F(CarsDataContainerTest, OwningATypeThroughItsBaseSkinKeepsItsActiveSkin) {
    CarsDataContainer& storage = MakeStorage(truck);
    // Selecting does not ask for ownership, as moto is not owned here. It comes before Record(),
    // so its events stay out of the list.
    storage.SetActiveSkinIndex(&moto, 1);
    Record(storage);
    // Owning the type raises Updated but no MadeOwned. SkinAutoEquip therefore has nothing to
    // react to, and skin 1 stays active.
    storage.MakeOwned(&moto);
    EXPECT_THAT(events, ElementsAre("Updated"));
    EXPECT_TRUE(storage.IsOwned(&moto, 0));
    EXPECT_FALSE(storage.IsOwned(&moto, 1));
    EXPECT_EQ(storage.GetActiveSkinIndex(&moto), 1);
}

TEST_F(CarsDataContainerTest, WithoutExplicitUnlockASkinPastItsLevelIsOwnedWithoutAnEntry) {
    // The stored number is the next level to play, so 10 means indices 0 to 9 are passed. A skin
    // is owned when its level is below that: 9 < 10 holds, 10 < 10 does not.
    store.SetInt(PrefsLevelProgress::kKey, 10);
    CarsDataContainer& storage = MakeStorage(truck, /*requireExplicitUnlock=*/false);
    Record(storage);
    EXPECT_TRUE(storage.IsOwned(&truck, 1));  // unlocks from level index 9
    EXPECT_FALSE(storage.IsOwned(&truck, 2)); // from 10: not passed yet
    EXPECT_TRUE(storage.IsOwned(&moto, 1));   // the type itself is not owned, its skin is
    EXPECT_FALSE(storage.IsOwned(&moto));
    // The level already owns this skin, so the grant adds no entry and raises no event; the single
    // entry left is the truck's base skin.
    storage.MakeOwned(&truck, 1);
    EXPECT_THAT(events, IsEmpty());
    EXPECT_EQ(storage.Model().OwnedSkins.size(), 1u);

    // With the switch on (the default), the same level does not own it.
    CarsDataContainer& explicitStorage = MakeStorage(truck);
    EXPECT_FALSE(explicitStorage.IsOwned(&truck, 1));
}

TEST_F(CarsDataContainerTest, SelectingTheActiveSkinAgainRaisesBothEventsAgain) {
    // Without SkinAutoEquip the events come from the calls below alone.
    CarsDataContainer& storage = MakeStorage(truck, true, /*autoEquip=*/false);
    Record(storage);
    storage.SetActiveSkinIndex(&truck, 2);
    storage.SetActiveSkinIndex(&truck, 2);
    storage.SetActiveSkinIndex(&moto, 1);
    EXPECT_THAT(events,
                ElementsAre("Updated", "Active truck", "Updated", "Active truck", "Updated", "Active moto"));
    // A second selection replaces the type's entry instead of adding one, so each type appears
    // once.
    EXPECT_EQ(storage.Model().ActiveSkins, (std::vector<ActiveSkinData>{{"truck", 2}, {"moto", 1}}));
}

TEST_F(CarsDataContainerTest, AMissingCarOrASkinOutsideItsTypeIsRefused) {
    CarsDataContainer& storage = MakeStorage(truck);
    // Both overloads of IsOwned and MakeOwned are listed, so that neither form gets past the null
    // check.
    const std::vector<std::function<void()>> nullCalls = {
        [&] { storage.GetActiveSkinIndex(nullptr); }, [&] { storage.SetActiveSkinIndex(nullptr, 0); },
        [&] { storage.IsOwned(nullptr, 0); },         [&] { storage.IsOwned(nullptr); },
        [&] { storage.MakeOwned(nullptr); },          [&] { storage.MakeOwned(nullptr, 1); },
    };
    for (std::size_t i = 0; i < nullCalls.size(); ++i)
        EXPECT_EQ(NullArgumentName(nullCalls[i]), "car") << "call " << i;
    // With three skins, 3 is the first index past the end and -1 the first below the start.
    const std::vector<std::function<void()>> outside = {
        [&] { storage.IsOwned(&truck, 3); },
        [&] { storage.IsOwned(&moto, -1); },
        [&] { storage.MakeOwned(&moto, 3); },
        [&] { storage.SetActiveSkinIndex(&moto, 3); },
    };
    for (std::size_t i = 0; i < outside.size(); ++i)
        EXPECT_THROW(outside[i](), ArgumentOutOfRangeError) << "call " << i;
    // The refused calls must leave the model as it was: the truck's own entry and no selections.
    EXPECT_EQ(storage.Model().OwnedSkins.size(), 1u);
    EXPECT_TRUE(storage.Model().ActiveSkins.empty());
}

TEST_F(CarsDataContainerTest, AStoredActiveSkinOutsideItsTypeReadsAsTheNearestOneWithOneWarning) {
    // Reading clamps to the type's range of 0 to 2, so 7 reads as 2 and -2 reads as 0.
    stored.record = CarsData{{{"truck", 0}}, {{"truck", 7}, {"moto", -2}}};
    CarsDataContainer& storage = MakeStorage(truck);
    LogCapture log;
    EXPECT_EQ(storage.GetActiveSkinIndex(&truck), 2);
    EXPECT_EQ(storage.GetActiveSkinIndex(&truck), 2);
    EXPECT_EQ(storage.GetActiveSkinIndex(&moto), 0);
    // Three reads but two warnings: one for each type, and none for the truck's second read.
    EXPECT_EQ(log.LinesAt("warning").size(), 2u);
    EXPECT_TRUE(log.Contains("the saved active skin 7 of \"truck\" is outside its 3 skins; skin 2 is used"));
}

TEST_F(CarsDataContainerTest, ReadingARecordThatOwnsTheDefaultVehicleWritesNothing) {
    stored.record = CarsData{{{"truck", 0}, {"moto", 1}}, {{"moto", 1}}};
    CarsDataContainer& storage = MakeStorage(truck);
    // Several frames, so that a write put off to a later step, or repeated on each one, would be
    // counted.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(storage.IsOwned(&moto, 1));
        EXPECT_EQ(storage.GetActiveSkinIndex(&moto), 1);
        world.Step(0.016);
    }
    EXPECT_EQ(stored.writes, 0);

    // One that lacks it gets it, written once.
    stored.record = CarsData{{{"moto", 1}}, {}};
    // The missing entry is added behind those already stored, so the truck comes after moto in the
    // list. The count is still 0 from the first half, which makes 1 the writes of this storage
    // alone.
    CarsDataContainer& repaired = MakeStorage(truck);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(repaired.IsOwned(&truck));
        world.Step(0.016);
    }
    EXPECT_EQ(stored.writes, 1);
    EXPECT_EQ(stored.record->OwnedSkins, (std::vector<CarSkinData>{{"moto", 1}, {"truck", 0}}));
}

} // namespace
} // namespace rl::test

namespace rl::test {
namespace {

// Loads a template in a world of its own, because this check belongs to loading and not to a built
// container. The container is the second component, hence index 1 in the expected path, and the
// one error is enough to yield no template.
TEST(CarsDataContainerLoadTest, DesignerDataMustNameTheDefaultVehicle) {
    TempContent folder;
    folder.Write("templates/garage.json", R"({"template": {"name": "Garage", "components": [
        {"type": "BinaryModelSerializer"}, {"type": "CarsDataContainer"}]}})");
    MemoryKeyValueStore store;
    World world{{&store, nullptr, folder.Root()}};
    std::vector<ContentError> errors;
    EXPECT_EQ(world.GetContent().LoadTemplate("templates/garage.json", errors), nullptr);
    EXPECT_THAT(errors,
                ElementsAre(ContentError{"templates/garage.json", "/template/components/1/fields/_defaultCar",
                                         "expected the vehicle type every player owns, found none"}));
}

} // namespace
} // namespace rl::test
