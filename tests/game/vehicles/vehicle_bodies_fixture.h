#pragma once
// A world with the physics and layers "Vehicle" and "Obstacle" in its project settings, and a
// vehicle type "truck" whose template is made of real bodies: a chassis of 1 kg at the root's place
// and a wheel of 3 kg 2 m to its right (no gravity), with its pivot 0.5 m above the root.

#include "engine/assets/content.h"
#include "engine/assets/project_settings.h"
#include "engine/assets/template.h"
#include "engine/headless_systems.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "game/vehicles/composite_rigidbody.h"
#include "tests/game/frame/entities/designer_field.h"
#include "tests/support/temp_content.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace rl::test {

inline constexpr const char* kTruckTemplate = R"({"template": {"name": "Truck", "components": [
    {"type": "CachedEntity"},
    {"type": "CompositeRigidbody", "fields": {"_rigidbodies": [{"ref": "chassis"}, {"ref": "wheel"}],
                                              "_primaryPivot": {"ref": "pivot"}}}],
  "children": [
    {"name": "Chassis", "components": [
        {"type": "Rigidbody", "id": "chassis", "fields": {"_mass": 1, "_useGravity": false}},
        {"type": "BoxCollider", "fields": {"_layer": "Vehicle"}}]},
    {"name": "Wheel", "position": [2, 0, 0], "components": [
        {"type": "Rigidbody", "id": "wheel", "fields": {"_mass": 3, "_useGravity": false}},
        {"type": "SphereCollider", "fields": {"_layer": "Vehicle"}}]},
    {"name": "Pivot", "id": "pivot", "position": [0, 0.5, 0]}]}})";

// Bodies settle to within a tenth of a millimetre of where they are put.
inline void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class VehicleBodiesTest : public ::testing::Test {
protected:
    VehicleBodiesTest() {
        folder.Write(ProjectSettings::kPath, R"({"asset": "ProjectSettings", "fields": {
            "_layers": ["Default", "Vehicle", "Obstacle"]}})");
        folder.Write("templates/truck.json", kTruckTemplate);
        folder.Write(
            "cars/truck.json",
            R"({"asset": "CarConfig", "fields": {"_skins": [{"Template": {"asset": "templates/truck.json"}}]}})");
        folder.Write(
            "cars/list.json",
            R"({"asset": "CarConfigList", "fields": {"_carConfigs": [{"asset": "cars/truck.json"}]}})");
        RegisterHeadlessSystems(world);
        world.RegisterScene("test", [](Scene&) {});
        world.LoadScene("test");
        Load(ProjectSettings::kPath);
    }

    Asset& Load(const std::string& path) {
        std::vector<ContentError> errors;
        Asset* loaded = world.GetContent().LoadAsset(path, errors);
        if (!loaded) throw std::logic_error(::testing::PrintToString(errors));
        return *loaded;
    }

    GameObject& Truck(glm::vec3 position = glm::vec3(0.0f)) {
        return dynamic_cast<Template&>(Load("templates/truck.json"))
            .Instantiate(world, *world.ActiveScene(), {position, std::nullopt, nullptr});
    }

    // A static box of that size centred there, on the layer "Obstacle", named as designer data
    // names it: waking sets the layer its `_layer` field names.
    GameObject& Obstacle(glm::vec3 centre, glm::vec3 size, bool trigger = false) {
        return world.CreateHierarchy(*world.ActiveScene(), "Obstacle", [&](GameObject& object) {
            object.SetPosition(centre);
            auto& box = object.AddComponent<BoxCollider>();
            box.SetSize(size);
            box.SetTrigger(trigger);
            SetDesignerField(box, "_layer", std::string("Obstacle"));
        });
    }

    void Frame() { world.Step(1.0 / 60.0); }

    TempContent folder;
    MemoryKeyValueStore store;
    World world{{&store, nullptr, folder.Root()}};
};

} // namespace rl::test
