/*
 * Builds a headless world with one slot object that carries the vehicle switch and the components
 * acting through it, so derived tests can drive those and inspect the body behind them. The fake
 * parts are registered under type names, the JSON templates refer to those names, and the vehicle
 * list loaded from them feeds the switch. Registration therefore has to come before loading, and
 * loading before the slot is made. Listeners and the free-space test write into the fixture's own
 * counters and vectors, which the tests read back.
 */
#pragma once
// A track slot as the game scene holds it, on vehicle types loaded from designer data: three types
// A, B and C whose bodies are made of stand-in parts (a body that moves as its object, wheels, a
// height controller) with the game's own entity and activator, and whose second skins carry a
// pivot 0.5 up and 1 forward of the root. Free space is what `blocked` leaves free; every tested
// box centre is recorded.

#include "engine/assets/content.h"
#include "engine/headless_systems.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "game/frame/entities/cached_entity.h"
#include "game/levels/prefs_level_progress.h"
#include "game/vehicles/car_switch.h"
#include "game/vehicles/car_switch_proxies.h"
#include "game/vehicles/car_switch_valid_position_locator.h"
#include "game/vehicles/i_car_wheels.h"
#include "game/vehicles/i_composite_rigidbody.h"
#include "game/vehicles/i_height_controller.h"
#include "tests/game/store/skin_storage_fixture.h"
#include "tests/support/temp_content.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rl::test {

// Position and rotation are those of the object itself, so a test may move either and see the
// other follow. The centre of mass is 0.25 above: an object at (1, 2, 3) reports (1, 2.25, 3).
class FakeBody final : public Component, public ICompositeRigidbody {
public:
    // A force is recorded and leaves the velocity alone, so tests can count what reached this
    // body.
    void AddForce(glm::vec3 force, ForceMode mode) override { forces.emplace_back(force, mode); }
    glm::vec3 Velocity() const override { return velocity; }
    glm::vec3 WorldCenterOfMass() const override {
        return GetGameObject().Position() + glm::vec3(0.0f, 0.25f, 0.0f);
    }
    GameObject& SceneObject() const override { return GetGameObject(); }
    glm::vec3 PrimaryPosition() const override { return GetGameObject().Position(); }
    void SetPrimaryPosition(glm::vec3 position) override { GetGameObject().SetPosition(position); }
    glm::quat PrimaryRotation() const override { return GetGameObject().Rotation(); }
    void SetPrimaryRotation(glm::quat rotation) override { GetGameObject().SetRotation(rotation); }
    void ClearVelocities() override { velocity = glm::vec3(0.0f); }

    glm::vec3 velocity{0.0f};
    std::vector<std::pair<glm::vec3, ForceMode>> forces;
};

class FakeWheels final : public Component, public ICarWheels {
public:
    // The call must be qualified: plain Enabled() would find this override again and recurse
    // without end.
    bool Enabled() const override { return Component::Enabled(); }
    void SetEnabled(bool enabled) override { Component::SetEnabled(enabled); }
    float MovementDirection() const override { return direction; }
    void SetMovementDirection(float value) override { direction = value; }

    float direction = 0.0f;
};

class FakeHeight final : public Component, public IHeightController {
public:
    float Height() const override { return height; }
    void SetHeight(float value) override {
        // A disabled controller or an unchanged value returns before the event, so a listener
        // hears of real changes only. The height is stored before raising, which lets a listener
        // read the new value.
        if (!enabled || value == height) return;
        height = value;
        changed.Raise(*this);
    }
    bool Enabled() const override { return enabled; }
    void SetEnabled(bool value) override { enabled = value; }
    HeightChangedEvent& HeightChanged() override { return changed; }

    float height = 0.0f;
    // This flag is separate from the component's own enabled state, which SetEnabled here does not
    // touch.
    bool enabled = true;
    HeightChangedEvent changed;
};

inline void DefineCarSwitchTestTypes() {
    // The static makes the registration run once per process, although a fixture is built for each
    // test.
    static const bool once = [] {
        DefineType<FakeBody>("SwitchTest.FakeBody").Base<Component>().Implements<ICompositeRigidbody>();
        DefineType<FakeWheels>("SwitchTest.FakeWheels").Base<Component>().Implements<ICarWheels>();
        DefineType<FakeHeight>("SwitchTest.FakeHeight").Base<Component>().Implements<IHeightController>();
        return true;
    }();
    (void)once;
}

// A vehicle template whose root is named `name`; `pivot` adds a CarPivotOverride.
inline std::string BodyTemplate(const std::string& name, bool pivot) {
    // The id given to the wheels component is what the activator's _wheels reference resolves to
    // within the template. The components array stays open here so that a pivot component can
    // still be appended.
    std::string text = R"({"template": {"name": ")" + name + R"(", "components": [
        {"type": "CachedEntity"}, {"type": "SwitchTest.FakeBody"},
        {"type": "SwitchTest.FakeWheels", "id": "wheels"}, {"type": "SwitchTest.FakeHeight"},
        {"type": "CarActivator", "fields": {"_wheels": {"ref": "wheels"}}})";
    if (pivot) text += R"(, {"type": "CarPivotOverride", "fields": {"_pivot": {"ref": "pivot"}}})";
    text += "]";
    if (pivot) text += R"(, "children": [{"name": "Pivot", "id": "pivot", "position": [0, 0.5, 1]}])";
    return text + "}}";
}

// As a base class this is constructed before the fixture's members and constructor body, so the
// types are defined before the world exists or a template names them.
struct SwitchTestTypes {
    SwitchTestTypes() {
        DefineSkinStorageTestTypes();
        DefineCarSwitchTestTypes();
    }
};

class CarSwitchTest : public ::testing::Test, protected SwitchTestTypes, protected StoredCarsHolder {
protected:
    CarSwitchTest() {
        // These are statics of CarSwitch and outlive a test, so they are reset here to keep one
        // test from changing the start of the next.
        CarSwitch::NextInitialCarIndex = 0;
        CarSwitch::IsActivated = false;
        for (const char* type : {"a", "b", "c"}) {
            const std::string name(type);
            // For the name a this gives templates a-0 and a-1, the second with a pivot, and
            // cars/a.json listing them as skins 0 and 1. The root names let Current() tell which
            // type and skin is in place.
            folder.Write("templates/" + name + "-0.json", BodyTemplate(name + "-0", false));
            folder.Write("templates/" + name + "-1.json", BodyTemplate(name + "-1", true));
            folder.Write("cars/" + name + ".json", R"({"asset": "CarConfig", "fields": {"_skins": [
                {"Template": {"asset": "templates/)" + name +
                                                       R"(-0.json"}},
                {"Template": {"asset": "templates/)" + name +
                                                       R"(-1.json"}}]}})");
        }
        folder.Write("cars/list.json", R"({"asset": "CarConfigList", "fields": {"_carConfigs": [
            {"asset": "cars/a.json"}, {"asset": "cars/b.json"}, {"asset": "cars/c.json"}]}})");
        RegisterHeadlessSystems(world);
        world.RegisterScene("test", [](Scene&) {});
        world.LoadScene("test");
        std::vector<ContentError> errors;
        list = dynamic_cast<CarConfigList*>(world.GetContent().LoadAsset("cars/list.json", errors));
        // A GoogleTest ASSERT cannot be used in a constructor, so an exception stops the test
        // before MakeSlot goes through a null list.
        if (!list) throw std::logic_error(::testing::PrintToString(errors));
        MakeSlot();
    }

    CarConfig& Type(int index) const { return (*list)[index]; }

    // The slot: storage (type A owned by every player), level progress, switch and its parts.
    void MakeSlot() {
        world.CreateHierarchy(*world.ActiveScene(), "Slot", [&](GameObject& slot) {
            slot.AddComponent<MemoryCarsSerializer>().stored = &stored;
            progress = &slot.AddComponent<PrefsLevelProgress>();
            storage = &slot.AddComponent<CarsDataContainer>([&](CarsDataContainer& made) {
                SetDesignerField(made, "_defaultCar", list->CarConfigs()[0]);
                made.Construct(Ref<ILevelProgress>(progress, progress->Id()));
            });
            expectation = &slot.AddComponent<CarExpectation>();
            // The locator and the switch refer to each other. The locator is added first because
            // the switch's Construct takes it, and gets its own Construct call once the switch
            // exists.
            locator = &slot.AddComponent<CarSwitchValidPositionLocator>();
            carSwitch = &slot.AddComponent<CarSwitch>([&](CarSwitch& made) {
                SetDesignerField(made, "_expectation", RefTo(*expectation));
                SetDesignerField(made, "_rotation", rotation);
                made.Construct(Ref<INextLevelIndexProvider>(progress, progress->Id()));
                made.Construct(RefTo(*list), Ref<ICarSkinStorage>(storage, storage->Id()), RefTo(*locator));
            });
            locator->Construct(RefTo(*list), RefTo(*carSwitch));
            // The centre is recorded before the verdict, so rejected places are in the list too.
            // With blocked unset every place is free; the second vector is ignored.
            locator->SetFreeSpaceTest([this](glm::vec3 centre, glm::vec3) {
                tested.push_back(centre);
                return !blocked || !blocked(centre);
            });
            wheels = &slot.AddComponent<CarSwitchCarWheels>(
                [&](auto& made) { made.Construct(RefTo(*carSwitch)); });
            body = &slot.AddComponent<CarSwitchCompositeRigidbody>(
                [&](auto& made) { made.Construct(RefTo(*carSwitch)); });
            height = &slot.AddComponent<CarSwitchHeightController>(
                [&](auto& made) { made.Construct(RefTo(*carSwitch)); });
            activator = &slot.AddComponent<CarSwitchActivator>(
                [&](auto& made) { made.Construct(RefTo(*carSwitch)); });
        });
        carSwitch->NoValidLocationFound().Add(
            {this, &noRoom,
             [this](CarSwitch&, const NoValidLocationArgs& args) { noRoom.push_back(args.reason); }});
        carSwitch->ActiveCarChanged().Add({this, &changes, [this] { ++changes; }});
    }

    // The current body's root name ("c-0": type C, skin 0).
    std::string Current() {
        // Asking for Car() makes the first body if an active slot has none, so even reading the
        // name can create it. A switched-off slot gives null, hence none.
        return carSwitch->Car() ? dynamic_cast<Component*>(carSwitch->Car())->GetGameObject().Name() : "none";
    }
    GameObject& CurrentObject() { return dynamic_cast<Component*>(carSwitch->Car())->GetGameObject(); }
    // These accessors need a body to exist or be creatable. The returned reference belongs to the
    // present body, so fetch it again after a switch.
    FakeBody& BodyPart() { return dynamic_cast<FakeBody&>(carSwitch->Car()->Get<ICompositeRigidbody>()); }
    FakeWheels& WheelsPart() { return dynamic_cast<FakeWheels&>(carSwitch->Car()->Get<ICarWheels>()); }
    FakeHeight& HeightPart() { return dynamic_cast<FakeHeight&>(carSwitch->Car()->Get<IHeightController>()); }

    void Frame() { world.Step(1.0 / 60.0); }

    TempContent folder;
    MemoryKeyValueStore store;
    World world{{&store, nullptr, folder.Root()}};
    CarConfigList* list = nullptr;
    // A quarter turn about Y makes a rotated offset differ from an unrotated one: the pivot's (0,
    // 0.5, 1) becomes (1, 0.5, 0).
    glm::quat rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    PrefsLevelProgress* progress = nullptr;
    CarsDataContainer* storage = nullptr;
    CarExpectation* expectation = nullptr;
    CarSwitchValidPositionLocator* locator = nullptr;
    CarSwitch* carSwitch = nullptr;
    CarSwitchCarWheels* wheels = nullptr;
    CarSwitchCompositeRigidbody* body = nullptr;
    CarSwitchHeightController* height = nullptr;
    CarSwitchActivator* activator = nullptr;
    std::function<bool(glm::vec3)> blocked;
    std::vector<glm::vec3> tested;
    std::vector<NoValidLocationReason> noRoom;
    int changes = 0;
};

} // namespace rl::test
