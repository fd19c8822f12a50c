// Expected-car zones on the physics: a slot's vehicle (the switch fixture's bodies, given
// kinematic parts tagged "Car" of 1 m) driven into zone volumes of 4 m laid on a slope. Which type
// is helped, which hindered, and what the slot's expectation lists as the vehicle comes and goes.

#include "engine/physics/collider.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/rigidbody.h"
#include "game/interaction/inclined_expected_car_zone.h"
#include "game/interaction/mud_expected_car_zone.h"
#include "game/interaction/sign_expected_car_zone.h"
#include "tests/game/vehicles/car_switch_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rl::test {
namespace {

constexpr glm::vec3 kOutside{0.0f, 0.0f, -40.0f};

class ExpectedCarZoneTest : public CarSwitchTest {
protected:
    ExpectedCarZoneTest() {
        storage->MakeOwned(&Type(1));
        folder.Write("materials/grip.json", R"({"asset": "PhysicsMaterial", "fields": {
            "_staticFriction": 1.2, "_dynamicFriction": 0.9, "_bounciness": 0.05, "_frictionCombine": "Maximum"}})");
        folder.Write("materials/slip.json", R"({"asset": "PhysicsMaterial", "fields": {
            "_staticFriction": 0.1, "_dynamicFriction": 0.05, "_bounciness": 0.3, "_frictionCombine": "Minimum"}})");
        grip = &LoadMaterial("materials/grip.json");
        slip = &LoadMaterial("materials/slip.json");
        carSwitch->ActiveCarChanged().Add({this, &grip, [this] { MakeTangible(); }});
        expectation->Changed().Add({this, &slip, [this] { ++expectationChanges; }});
        PlaceCar(kOutside);
    }
    // The world outlives this part of the fixture, and its teardown may still raise the events.
    ~ExpectedCarZoneTest() override {
        carSwitch->ActiveCarChanged().Remove({this, &grip, {}});
        expectation->Changed().Remove({this, &slip, {}});
    }

    PhysicsMaterial& LoadMaterial(const std::string& path) {
        std::vector<ContentError> errors;
        auto* loaded = dynamic_cast<PhysicsMaterial*>(world.GetContent().LoadAsset(path, errors));
        if (!loaded) throw std::logic_error(::testing::PrintToString(errors));
        return *loaded;
    }

    // Every new body gets kinematic parts with colliders the zones can see (as its wheels are bodies
    // of their own): one, or two 1 m apart. They stand beside the body's root and move with it.
    void MakeTangible() {
        for (GameObject* old : partObjects)
            world.Destroy(*old);
        partObjects.clear();
        for (int part = 0; part < parts; ++part)
            partObjects.push_back(
                &world.CreateHierarchy(*world.ActiveScene(), "Part", [&](GameObject& object) {
                    object.SetPosition(CurrentObject().Position() +
                                       glm::vec3(0.0f, 0.0f, static_cast<float>(part)));
                    object.AddComponent<Rigidbody>().SetKinematic(true);
                    object.AddComponent<BoxCollider>().SetTag("Car");
                }));
    }

    void PlaceCar(glm::vec3 position) {
        CurrentObject().SetPosition(position);
        for (std::size_t part = 0; part < partObjects.size(); ++part)
            partObjects[part]->SetPosition(position + glm::vec3(0.0f, 0.0f, static_cast<float>(part)));
        Frame();
    }

    // A 4 m zone volume centred at `centre`, tilted 30 degrees up its forward axis, expecting
    // `type`, on this slot. Mud gets a ground collider of its own to make slippery.
    template <class Zone>
    Zone& MakeZone(glm::vec3 centre, int type) {
        Zone* made = nullptr;
        world.CreateHierarchy(*world.ActiveScene(), "Zone", [&](GameObject& object) {
            object.SetPosition(centre);
            object.SetRotation(tilt);
            auto& volume = object.AddComponent<BoxCollider>();
            volume.SetSize(glm::vec3(4.0f));
            volume.SetTrigger(true);
            made = &object.AddComponent<Zone>([&](Zone& zone) {
                SetDesignerField(zone, "_expectedCar", list->CarConfigs()[type]);
                zone.Construct(RefTo(*carSwitch));
                if constexpr (std::is_same_v<Zone, MudExpectedCarZone>) {
                    mud = &object.AddComponent<BoxCollider>();
                    mud->SetSize({4.0f, 0.2f, 4.0f});
                    SetDesignerField(zone, "_colliders", std::vector<Ref<Collider>>{RefTo<Collider>(*mud)});
                    SetDesignerField(zone, "_normalMaterial", RefTo(*grip));
                    SetDesignerField(zone, "_slipMaterial", RefTo(*slip));
                    SetDesignerField(zone, "_accelerationTowardsSurface", 3.0f);
                } else if constexpr (std::is_same_v<Zone, InclinedExpectedCarZone>) {
                    SetDesignerField(zone, "_towardsSurfaceAcceleration", 2.0f);
                    SetDesignerField(zone, "_againstTangentAcceleration", 5.0f);
                }
            });
        });
        return *made;
    }

    const CarConfig* Expected() const {
        const CarConfig* car = nullptr;
        expectation->TryGetExpectedCar(car);
        return car;
    }

    glm::vec3 Up() const { return tilt * glm::vec3(0, 1, 0); }
    glm::vec3 Forward() const { return tilt * glm::vec3(0, 0, 1); }

    glm::quat tilt = glm::angleAxis(glm::radians(-30.0f), glm::vec3(1, 0, 0));
    PhysicsMaterial* grip = nullptr;
    PhysicsMaterial* slip = nullptr;
    BoxCollider* mud = nullptr;
    int parts = 1;
    std::vector<GameObject*> partObjects;
    int expectationChanges = 0;
};

void ExpectForces(const std::vector<std::pair<glm::vec3, ForceMode>>& forces, int count, glm::vec3 each) {
    ASSERT_EQ(static_cast<int>(forces.size()), count);
    for (const auto& [force, mode] : forces) {
        EXPECT_EQ(mode, ForceMode::Acceleration);
        EXPECT_NEAR(glm::length(force - each), 0.0f, 1e-5f);
    }
}

TEST_F(ExpectedCarZoneTest, EachStepInsideHelpsTheExpectedTypeAndHindersTheOthers) {
    enum class Kind { Incline, Mud, Sign };
    struct Case {
        const char* name;
        Kind kind;
        int expected; // the body is of type A (0)
        glm::vec3 acceleration;
        const PhysicsMaterial* surface; // null: the mud keeps its own material
    };
    const Case cases[] = {
        {"incline, right type: pressed onto the slope", Kind::Incline, 0, -2.0f * Up(), nullptr},
        {"incline, wrong type: pushed back down", Kind::Incline, 1, -5.0f * Forward(), nullptr},
        {"mud, right type: grips, no push", Kind::Mud, 0, glm::vec3(0.0f), grip},
        {"mud, wrong type: slips and is pressed in", Kind::Mud, 1, -3.0f * Up(), slip},
        {"sign, wrong type: told, neither helped nor hindered", Kind::Sign, 1, glm::vec3(0.0f), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 centre(10.0f * static_cast<float>(&c - cases), 0.0f, 0.0f);
        const auto make = [&]() -> ExpectedCarZone& {
            switch (c.kind) {
            case Kind::Mud:
                return MakeZone<MudExpectedCarZone>(centre, c.expected);
            case Kind::Sign:
                return MakeZone<SignExpectedCarZone>(centre, c.expected);
            case Kind::Incline:
                break;
            }
            return MakeZone<InclinedExpectedCarZone>(centre, c.expected);
        };
        ExpectedCarZone& zone = make();
        BodyPart().forces.clear();
        PlaceCar(centre); // the step's events bring the vehicle in
        EXPECT_TRUE(zone.Inside());
        EXPECT_EQ(Expected(), &Type(c.expected)) << "the slot is told which type the stretch needs";
        EXPECT_THAT(BodyPart().forces, ::testing::IsEmpty()) << "nothing before the vehicle was inside";
        Frame();
        Frame();
        ExpectForces(BodyPart().forces, glm::length(c.acceleration) > 0.0f ? 2 : 0, c.acceleration);
        if (c.surface) {
            const PhysicsMaterial& own = mud->Material();
            EXPECT_NE(&own, c.surface) << "the collider's own copy changes, not the shared asset";
            EXPECT_EQ(own.DynamicFriction(), c.surface->DynamicFriction());
            EXPECT_EQ(own.StaticFriction(), c.surface->StaticFriction());
            EXPECT_EQ(own.FrictionCombine(), c.surface->FrictionCombine());
            EXPECT_EQ(own.Bounciness(), c.surface->Bounciness());
        }
        PlaceCar(kOutside);
        const std::size_t pushes = BodyPart().forces.size();
        Frame();
        EXPECT_EQ(BodyPart().forces.size(), pushes) << "nothing once the vehicle has left";
        EXPECT_FALSE(zone.Inside());
        if (c.surface) {
            EXPECT_EQ(mud->Material().DynamicFriction(), c.surface->DynamicFriction())
                << "kept after leaving";
        }
        world.Destroy(zone.GetGameObject());
        Frame();
    }
}

TEST_F(ExpectedCarZoneTest, TheLastEnteredOccupiedZoneIsExpectedOnceForAllTheVehiclesColliders) {
    tilt = glm::quat(1, 0, 0, 0);
    parts = 2;
    carSwitch->TryActivateNext(); // a body with two parts
    carSwitch->TryActivateNext();
    ASSERT_EQ(Current(), "a-0");
    auto& first = MakeZone<InclinedExpectedCarZone>({0, 0, 0}, 1);
    auto& second = MakeZone<InclinedExpectedCarZone>({0, 0, 3}, 2);
    expectationChanges = 0;

    PlaceCar({0, 0, -1.5f}); // both parts in the first zone only
    EXPECT_EQ(Expected(), &Type(1));
    EXPECT_EQ(expectationChanges, 1) << "two colliders entering, one change";
    PlaceCar({0, 0, 1.0f}); // the back part in the first, the front in the second
    EXPECT_EQ(Expected(), &Type(2)) << "the one entered last";
    EXPECT_TRUE(first.Inside());
    PlaceCar({0, 0, -1.5f}); // out of the second
    EXPECT_EQ(Expected(), &Type(1)) << "the first, still occupied, is expected again";
    EXPECT_EQ(expectationChanges, 3);
    PlaceCar({0, 0, -3.2f}); // only the front part is still in the first zone
    EXPECT_EQ(Expected(), &Type(1));
    PlaceCar(kOutside);
    EXPECT_EQ(Expected(), nullptr) << "the last collider has left";
    EXPECT_EQ(expectationChanges, 4);
    EXPECT_FALSE(second.Inside());
}

TEST_F(ExpectedCarZoneTest, SwitchingToTheExpectedTypeInMudDropsTheExpectationUntilTheNewBodyIsCounted) {
    MakeZone<MudExpectedCarZone>({0, 0, 0}, 1);
    PlaceCar({0, 0, 0});
    Frame();
    ASSERT_EQ(Expected(), &Type(1));
    EXPECT_EQ(mud->Material().DynamicFriction(), slip->DynamicFriction());

    carSwitch->TryActivateNext();
    ASSERT_EQ(Current(), "b-0");
    EXPECT_EQ(Expected(), nullptr) << "the old body's colliders never report leaving";
    Frame(); // the new body's part enters
    EXPECT_EQ(Expected(), &Type(1));
    Frame();
    EXPECT_EQ(mud->Material().DynamicFriction(), grip->DynamicFriction());
    EXPECT_THAT(BodyPart().forces, ::testing::IsEmpty()) << "the right type is not pressed into mud";
}

TEST_F(ExpectedCarZoneTest, CountsTheZonesEnabledAndOnlyVehicleCollidersGetIn) {
    const int before = ExpectedCarZone::Count();
    auto& zone = MakeZone<InclinedExpectedCarZone>({0, 0, 0}, 1);
    MakeZone<MudExpectedCarZone>({10, 0, 0}, 1);
    EXPECT_EQ(ExpectedCarZone::Count(), before + 2);
    zone.SetEnabled(false);
    EXPECT_EQ(ExpectedCarZone::Count(), before + 1);
    zone.SetEnabled(true);

    world.CreateHierarchy(*world.ActiveScene(), "Debris", [](GameObject& object) {
        object.AddComponent<Rigidbody>().SetKinematic(true);
        object.AddComponent<BoxCollider>().SetTag("Debris");
    });
    Frame();
    EXPECT_FALSE(zone.Inside()) << "an untagged body in the volume";
    EXPECT_EQ(Expected(), nullptr);

    PlaceCar({0, 0, 0});
    ASSERT_TRUE(zone.Inside());
    zone.SetEnabled(false);
    EXPECT_EQ(Expected(), nullptr) << "a zone switched off expects nothing";
    world.Destroy(zone.GetGameObject());
    Frame();
    EXPECT_EQ(ExpectedCarZone::Count(), before + 1);
}

// One body whose two colliders (3 m apart) cross a zone one after the other: the vehicle enters with
// the first collider in and leaves with the last one out, one change each way.
TEST_F(ExpectedCarZoneTest, OneBodysTwoCollidersAreOneVehicleFromTheFirstInToTheLastOut) {
    tilt = glm::quat(1, 0, 0, 0);
    auto& zone = MakeZone<InclinedExpectedCarZone>({0, 0, 0}, 1);
    GameObject& vehicle =
        world.CreateHierarchy(*world.ActiveScene(), "Two Colliders", [](GameObject& object) {
            object.SetPosition({0, 0, -8});
            object.AddComponent<Rigidbody>().SetKinematic(true);
            for (float z : {0.0f, 3.0f}) {
                GameObject& part = object.GetScene().CreateGameObject("Part", &object);
                part.SetLocalPosition({0, 0, z});
                part.AddComponent<BoxCollider>().SetTag("Car");
            }
        });
    Frame();
    expectationChanges = 0;
    struct Step {
        float z; // the body's root; the zone spans -2.5 .. 2.5 for a collider's centre
        bool inside;
        int changes;
    };
    const Step steps[] = {{-3.5f, true, 1}, {-1.0f, true, 1}, {1.0f, true, 1},
                          {4.0f, false, 2}, {1.0f, true, 3},  {-8.0f, false, 4}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.z);
        vehicle.SetPosition({0, 0, step.z});
        Frame();
        EXPECT_EQ(zone.Inside(), step.inside);
        EXPECT_EQ(Expected(), step.inside ? &Type(1) : nullptr);
        EXPECT_EQ(expectationChanges, step.changes);
    }
}

} // namespace
} // namespace rl::test
