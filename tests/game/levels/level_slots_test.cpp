// The components of a level copy work on their own slot's vehicle, through the real loader and
// physics: a two-slot level of the test's own, with a mud zone 30 m and an incline zone (tilted 30
// degrees) 60 m ahead of its start, copied under each slot's vehicle object. Bodies are one
// weightless chassis whose collider carries the vehicles' tag.

#include "engine/physics/collider.h"
#include "engine/physics/physics_material.h"
#include "game/interaction/mud_expected_car_zone.h"
#include "game/vehicles/car_expectation.h"
#include "tests/game/levels/level_loader_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace rl::test {
namespace {

constexpr float kMudZ = 30.0f;
constexpr float kInclineZ = 60.0f;

// The zones of the level, each expecting `expected` (a vehicle type asset).
std::string ZoneLevel(const std::string& expected) {
    return R"({"template": {"name": "Zones", "components": [{"type": "Resolver"},
        {"type": "LevelTrack", "fields": {"_playerOrigin": {"ref": "start"}, "_tracksCount": 2}}],
      "children": [{"name": "Start", "id": "start", "position": [0, 0, 5]},
        {"name": "Mud", "position": [0, 0, 30], "components": [
            {"type": "BoxCollider", "fields": {"_size": [8, 4, 6], "_isTrigger": true}},
            {"type": "MudExpectedCarZone", "fields": {"_expectedCar": {"asset": ")" +
           expected + R"("},
                "_colliders": [{"ref": "surface"}], "_accelerationTowardsSurface": 3,
                "_normalMaterial": {"asset": "materials/grip.json"}, "_slipMaterial": {"asset": "materials/slip.json"}}}],
          "children": [{"name": "Surface", "position": [0, -3, 0], "components": [
              {"type": "BoxCollider", "id": "surface", "fields": {"_size": [8, 0.2, 6]}}]}]},
        {"name": "Incline", "position": [0, 0, 60], "rotation": {"euler": [-30, 0, 0]}, "components": [
            {"type": "BoxCollider", "fields": {"_size": [8, 4, 6], "_isTrigger": true}},
            {"type": "InclinedExpectedCarZone", "fields": {"_expectedCar": {"asset": ")" +
           expected + R"("},
                "_towardsSurfaceAcceleration": 2, "_againstTangentAcceleration": 5}}]}]}})";
}

class LevelSlotsTest : public LevelLoaderTest {
protected:
    LevelSlotsTest() {
        std::string body = kLoaderBody;
        const std::string collider = R"({"type": "BoxCollider"})";
        body.replace(body.find(collider), collider.size(),
                     R"({"type": "BoxCollider", "fields": {"_tag": "Car"}})");
        folder.Write("templates/car.json", body);
        // A type the slots' switches do not drive: every zone expecting it hinders them.
        folder.Write(
            "cars/other.json",
            R"({"asset": "CarConfig", "fields": {"_skins": [{"Template": {"asset": "templates/car.json"}}]}})");
        folder.Write("materials/grip.json", R"({"asset": "PhysicsMaterial", "fields": {
            "_staticFriction": 1.2, "_dynamicFriction": 0.9, "_bounciness": 0.05}})");
        folder.Write("materials/slip.json", R"({"asset": "PhysicsMaterial", "fields": {
            "_staticFriction": 0.1, "_dynamicFriction": 0.05, "_bounciness": 0.3}})");
        folder.Write("levels/own.json", ZoneLevel("cars/car.json"));
        folder.Write("levels/other.json", ZoneLevel("cars/other.json"));
        folder.Write("levels/sequence.json", R"({"asset": "LevelSequence", "fields": {"_levelTemplates": [
            "levels/own.json", "levels/other.json"]}})");
    }

    // The run's sequence is read once: it holds a level of zones expecting each type, the slots'
    // own (level 0) and another (level 1).
    void PlayZones(int level) {
        store.SetInt("NextLevelIndex", level);
        Play({});
    }

    // Slot `slot`'s vehicle now stands still `z` metres ahead of its slot.
    void Put(int slot, float z) {
        Body(slot).SetPrimaryPosition(Slot(slot).Position() + glm::vec3(0.0f, 0.0f, z));
        Body(slot).ClearVelocities();
    }

    const CarConfig* Expected(int slot) const {
        const CarConfig* car = nullptr;
        Switch(slot).Expectation().TryGetExpectedCar(car);
        return car;
    }

    // The mud surface of slot `slot`'s copy.
    Collider& MudSurface(int slot) const {
        std::vector<Component*> zones;
        Track(slot).GetGameObject().GetComponentsInChildren(TypeOf<MudExpectedCarZone>(), false, zones);
        if (zones.size() != 1) throw std::logic_error("expected one mud zone in the copy");
        return *zones.front()->GetGameObject().Child(0).GetComponent<Collider>();
    }

    const CarConfig& Config(const std::string& path) {
        std::vector<ContentError> errors;
        auto* config = dynamic_cast<CarConfig*>(world.GetContent().LoadAsset(path, errors));
        if (!config) throw std::logic_error(::testing::PrintToString(errors));
        return *config;
    }
};

TEST_F(LevelSlotsTest, AZoneInSlotOnesCopyActsOnSlotOnesVehicleAndExpectationOnly) {
    const glm::quat tilt = glm::angleAxis(glm::radians(-30.0f), glm::vec3(1, 0, 0));
    struct Case {
        const char* name;
        int level;            // 0: the zones expect the slots' type, 1: another
        const char* expected; // that type
        float z;              // where slot 1's vehicle is put
        glm::vec3 direction;  // where slot 1's vehicle is pushed; zero: not at all
        const char* surface;  // the material slot 1's mud takes, if any
    };
    const Case cases[] = {
        {"mud, the expected type", 0, "cars/car.json", kMudZ, glm::vec3(0.0f), "materials/grip.json"},
        {"mud, another type", 1, "cars/other.json", kMudZ, glm::vec3(0, -1, 0), "materials/slip.json"},
        {"incline, the expected type", 0, "cars/car.json", kInclineZ, tilt * glm::vec3(0, -1, 0), nullptr},
        {"incline, another type", 1, "cars/other.json", kInclineZ, tilt * glm::vec3(0, 0, -1), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayZones(c.level);
        const glm::vec3 start0 = Body(0).PrimaryPosition();
        Put(1, c.z);
        for (int step = 0; step < 10; ++step)
            Frame();

        EXPECT_EQ(Expected(1), &Config(c.expected)) << "slot 1's expectation lists its copy's zone";
        EXPECT_EQ(Expected(0), nullptr);
        const glm::vec3 velocity = Body(1).Velocity();
        if (c.direction == glm::vec3(0.0f)) {
            EXPECT_LT(glm::length(velocity), 1e-4f);
        } else {
            ASSERT_GT(glm::length(velocity), 0.1f);
            EXPECT_GT(glm::dot(glm::normalize(velocity), c.direction), 0.999f);
        }
        EXPECT_EQ(Body(0).Velocity(), glm::vec3(0.0f)) << "slot 0's vehicle is untouched";
        ExpectAt(Body(0).PrimaryPosition(), start0);
        EXPECT_EQ(MudSurface(0).UsedMaterial(), nullptr) << "slot 0's mud keeps its default";
        if (c.surface) {
            const PhysicsMaterial* used = MudSurface(1).UsedMaterial();
            ASSERT_NE(used, nullptr);
            std::vector<ContentError> errors;
            auto* wanted = dynamic_cast<PhysicsMaterial*>(world.GetContent().LoadAsset(c.surface, errors));
            ASSERT_NE(wanted, nullptr);
            EXPECT_EQ(used->DynamicFriction(), wanted->DynamicFriction());
        }
    }
}

TEST_F(LevelSlotsTest, ASlotWhoseLevelParentIsBesideItsVehicleIsRefusedNamingTheField) {
    std::string scene = LoaderGameScene(false);
    const std::string parent = R"({"Parent": {"ref": "car1"})";
    scene.replace(scene.find(parent), parent.size(), R"({"Parent": {"ref": "slot1"})");
    folder.Write("scenes/bad.json", scene);
    std::string all;
    for (const ContentError& error : world.GetContent().ValidateAll().List())
        all += error.ToString() + "\n";
    EXPECT_NE(all.find("/_tracks/1/Parent: expected the slot's vehicle object or an object below it"),
              std::string::npos)
        << all;
}

} // namespace
} // namespace rl::test
