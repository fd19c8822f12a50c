// A track slot as designer data builds it, injected by its Resolver, on real bodies: a tap finds
// room above an obstacle the old body was wedged in (the bodies' own layer does not count, nor
// triggers), a walled-in body stays, and a newly granted skin re-skins the driven type in place.

#include "engine/scene/world.h"
#include "game/persistence/file_model_serializer.h"
#include "game/vehicles/car_switch.h"
#include "game/vehicles/car_switch_reference.h"
#include "tests/game/vehicles/vehicle_bodies_fixture.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace rl::test {
namespace {

using ::testing::ElementsAre;

constexpr const char* kSlotScene = R"({"scene": {"roots": [
  {"name": "Context", "components": [
     {"type": "RootDependencyContainer"}, {"type": "ChildrenDependencyContainer"},
     {"type": "ListDependencyContainer", "fields": {"_dependencies": [{"asset": "cars/list.json"}]}},
     {"type": "Resolver"}],
   "children": [
     {"name": "Progress", "components": [{"type": "PrefsLevelProgress"}]},
     {"name": "Cars", "components": [
        {"type": "BinaryModelSerializer"}, {"type": "ModelSerializationLog"},
        {"type": "CarsDataContainer", "fields": {"_defaultCar": {"asset": "cars/truck.json"}}},
        {"type": "SkinAutoEquip"}]}]},
  {"name": "Slot", "components": [
     {"type": "Resolver"}, {"type": "CarExpectation", "id": "expectation"},
     {"type": "CarSwitchValidPositionLocator",
      "fields": {"_halfCheckBoxSize": [0.5, 0.5, 0.5], "_obstructionLayers": ["Obstacle"]}},
     {"type": "CarSwitch", "fields": {"_expectation": {"ref": "expectation"}}},
     {"type": "CarSwitchCompositeRigidbody"}, {"type": "RuntimeCarSkinSwitch"}],
   "children": [{"name": "Camera target", "components": [{"type": "CarSwitchReference"}]}]}]}})";

// A folder of its own for the saved skins, made before the world and gone after it.
struct SavesFolder {
    TempDir saves;
};

class CarSwitchSceneTest : protected SavesFolder, public VehicleBodiesTest {
protected:
    CarSwitchSceneTest() {
        FileModelSerializer::SetDataFolder(saves.Path());
        CarSwitch::NextInitialCarIndex = 0;
        std::string moto = kTruckTemplate;
        moto.replace(moto.find("\"Truck\""), 7, "\"Moto\"");
        folder.Write("templates/moto.json", moto);
        moto.replace(moto.find("\"Moto\""), 6, "\"Moto skin 1\"");
        folder.Write("templates/moto-1.json", moto);
        folder.Write("cars/moto.json", R"({"asset": "CarConfig", "fields": {"_skins": [
            {"Template": {"asset": "templates/moto.json"}}, {"Template": {"asset": "templates/moto-1.json"}}]}})");
        folder.Write("cars/list.json", R"({"asset": "CarConfigList", "fields": {"_carConfigs": [
            {"asset": "cars/truck.json"}, {"asset": "cars/moto.json"}]}})");
        folder.Write("scenes/slot.json", kSlotScene);
        world.RegisterScene("slot", world.GetContent().SceneBuilderFor("scenes/slot.json"));
        world.LoadScene("slot");
        std::vector<Component*> found;
        world.FindObjectsOfType(TypeOf<CarSwitch>(), found);
        carSwitch = dynamic_cast<CarSwitch*>(found.at(0));
        world.FindObjectsOfType(TypeOf<ICarSkinStorage>(), found);
        storage = dynamic_cast<ICarSkinStorage*>(found.at(1));
        carSwitch->NoValidLocationFound().Add(
            {this, &noRoom,
             [this](CarSwitch&, const NoValidLocationArgs& args) { noRoom.push_back(args.reason); }});
    }

    GameObject& Current() { return dynamic_cast<Component*>(carSwitch->Car())->GetGameObject(); }
    const CarConfig& Moto() const { return carSwitch->Configs()[1]; }

    CarSwitch* carSwitch = nullptr;
    ICarSkinStorage* storage = nullptr;
    std::vector<NoValidLocationReason> noRoom;
};

TEST_F(CarSwitchSceneTest, ATapFindsRoomAboveTheObstacleTheBodyIsWedgedIn) {
    EXPECT_EQ(Current().Name(), "Truck");
    EXPECT_FALSE(carSwitch->AtLeastTwoCarsAreOwned());
    storage->MakeOwned(&Moto());
    EXPECT_TRUE(carSwitch->AtLeastTwoCarsAreOwned());
    // Its top is 0.25 m up; the truck's own colliders, on another layer, and a trigger do not count.
    Obstacle({0, -0.4f, 0}, {4, 1.3f, 4});
    Obstacle({0, 0.8f, 0}, {0.2f, 0.2f, 0.2f}, /*trigger=*/true);
    Ref<GameObject> truck = RefTo(Current());
    carSwitch->TryActivateNext();
    EXPECT_EQ(Current().Name(), "Moto");
    // The truck's pivot (0.5 up) less the moto's pivot is the origin; the eighth ring's top is the
    // first box clear of the obstacle.
    ExpectNear(Current().Position(), {0, 0.8f, 0});
    EXPECT_TRUE(noRoom.empty());
    world.Step(0.05);
    EXPECT_FALSE(truck);

    GameObject* target = nullptr;
    for (std::size_t i = 0; i < carSwitch->GetGameObject().ChildCount(); ++i)
        target = &carSwitch->GetGameObject().Child(i);
    ExpectNear(target->Position(), Current().GetComponent<CompositeRigidbody>()->WorldCenterOfMass());
}

TEST_F(CarSwitchSceneTest, AWalledInBodyStaysWhereItIs) {
    storage->MakeOwned(&Moto());
    Obstacle({0, 0, 0}, {10, 10, 10});
    const ObjectId truck = Current().Id();
    carSwitch->TryActivateNext();
    EXPECT_EQ(Current().Id(), truck);
    EXPECT_THAT(noRoom, ElementsAre(NoValidLocationReason::NoFreeSpot));
}

TEST_F(CarSwitchSceneTest, ANewlyGrantedSkinOfTheDrivenTypeReSkinsItWhereItStands) {
    storage->MakeOwned(&Moto());
    carSwitch->TryActivateNext();
    ASSERT_EQ(Current().Name(), "Moto");
    Current().GetComponent<CompositeRigidbody>()->SetPrimaryPosition({4, 1, -2});
    storage->MakeOwned(&Moto(), 1);
    EXPECT_EQ(storage->GetActiveSkinIndex(&Moto()), 1);
    EXPECT_EQ(Current().Name(), "Moto skin 1");
    ExpectNear(Current().GetComponent<CompositeRigidbody>()->PrimaryPosition(), {4, 1, -2});
}

} // namespace
} // namespace rl::test
