// The four vehicle types on the test track, driven headless by a scripted joystick through the
// player's drive input: the drive, each type's height move, the inversion record under Bullet,
// and that a script always ends in the same state (a golden hash per type guards the feel).

#include "engine/assets/content.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/vehicles/axis_stabilizer.h"
#include "game/vehicles/car_config.h"
#include "game/vehicles/car_drive_input.h"
#include "game/vehicles/flip_inversion.h"
#include "game/vehicles/moto_rotation.h"
#include "game/vehicles/scale_wheels.h"
#include "tests/game/vehicles/test_track_fixture.h"
#include "tests/support/temp_content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rl::test {
namespace {

const glm::vec2 kForward{1.0f, 0.0f};
const glm::vec2 kBackward{-1.0f, 0.0f};
// Full drive with the stick high (height 0.9) or low (height 0.1).
const glm::vec2 kForwardHigh{0.6f, 0.8f};
const glm::vec2 kForwardLow{0.6f, -0.8f};
const std::optional<glm::vec2> kLifted;

constexpr const char* kTruck = "templates/vehicles/monster_truck_red.json";
constexpr const char* kBigWheels = "templates/vehicles/big_wheels_green.json";
constexpr const char* kBender = "templates/vehicles/bender_yellow.json";
constexpr const char* kMotorcycle = "templates/vehicles/motorcycle_black.json";

TEST(DrivingTest, EachTypeDrivesBothWaysAndItsWheelsFollowTheRates) {
    for (const char* type : kVehicleTypes) {
        SCOPED_TRACE(type);
        TestTrack t;
        t.Spawn(type);
        t.Hold(kLifted, 0.5); // settles on the road
        const float start = t.ChassisPosition().z;
        const float full = t.wheels->RotationSpeed();
        const WheelSpeedRates rates = t.wheels->Rates();

        t.Hold(kForward, 2.0);
        EXPECT_EQ(t.wheels->CurrentSpeed(), full);
        EXPECT_GT(t.ChassisPosition().z - start, 6.0f);
        const float cruising = t.Chassis().Velocity().z;
        EXPECT_GT(cruising, 4.0f);

        // The finger lifts: a quarter of a second at the deceleration, and the vehicle slows too.
        t.Hold(kLifted, 0.25);
        EXPECT_NEAR(t.wheels->CurrentSpeed(), full - 0.25f * rates.deceleration, 1e-2f);
        EXPECT_LT(t.Chassis().Velocity().z, 0.95f * cruising);

        // Backwards at once: the acceleration all the way through 0 to full reverse.
        const float before = t.wheels->CurrentSpeed();
        t.Hold(kBackward, 0.25);
        EXPECT_NEAR(t.wheels->CurrentSpeed(), std::max(before - 0.25f * rates.acceleration, -full), 1e-2f);
        t.Hold(kBackward, 3.0);
        EXPECT_EQ(t.wheels->CurrentSpeed(), -full);
        EXPECT_LT(t.Chassis().Velocity().z, -4.0f);
    }
}

TEST(DrivingTest, MonsterTruckRisesOnItsSuspensionAndSinksWhenTheFingerLifts) {
    TestTrack t;
    t.Spawn(kTruck);
    t.Hold(kLifted, 0.5);
    GameObject& body = t.Part("Body");
    GameObject& springs = t.Part("Springs");
    const float rest = body.Position().y - t.ChassisPosition().y;
    const float restCentre = t.Chassis().CenterOfMass().y;

    t.Hold(glm::vec2(0.0f, 1.0f), 0.5);
    EXPECT_NEAR(body.Position().y - t.ChassisPosition().y - rest, 0.9f, 1e-4f);
    EXPECT_NEAR(springs.LocalScale().y, 2.8f, 1e-4f);
    EXPECT_NEAR(t.Chassis().CenterOfMass().y - restCentre, 0.4f, 1e-4f);
    // The wheels stay on the road: the body rises between them.
    EXPECT_NEAR(t.ChassisPosition().y, 0.7f, 0.02f);

    t.Hold(kLifted, 0.5);
    EXPECT_NEAR(body.Position().y - t.ChassisPosition().y, rest, 1e-4f);
    EXPECT_NEAR(springs.LocalScale().y, 1.0f, 1e-4f);
}

// Where the chassis is after `seconds` of drive from the track's marker.
float ChassisZAfter(const char* type, const char* marker, glm::vec2 stick, double seconds) {
    TestTrack t;
    t.Spawn(type, marker);
    t.Hold(kLifted, 0.5);
    t.Hold(stick, seconds);
    return t.ChassisPosition().z;
}

float AfterTheStep(const char* type, glm::vec2 stick) {
    return ChassisZAfter(type, "Step Start", stick, 6.0);
}

TEST(DrivingTest, OnlyTheRaisedMonsterTruckClimbsTheStep) {
    // The step's face is at z 40 and its top runs to z 52.
    EXPECT_GT(AfterTheStep(kTruck, kForwardHigh), 46.0f);
    EXPECT_LT(AfterTheStep(kTruck, kForwardLow), 41.0f); // its belly catches the edge
    for (const char* type : {kBigWheels, kBender, kMotorcycle}) {
        SCOPED_TRACE(type);
        EXPECT_LT(AfterTheStep(type, kForwardHigh), 41.0f);
    }
}

TEST(DrivingTest, GrownWheelsCrossTheRidgesThatHoldSmallOnes) {
    {
        TestTrack t;
        t.Spawn(kBigWheels);
        t.Hold(kForwardHigh, TestTrack::kStep);
        // The physical wheels grow in diameter only, to 1 + 0.9 of their size.
        EXPECT_EQ(t.Part("Wheel Front Left").LocalScale(), glm::vec3(1.0f, 1.9f, 1.9f));
    }
    // The ridges run from z 69.75 to 81.95.
    EXPECT_GT(ChassisZAfter(kBigWheels, "Rough Start", kForwardHigh, 10.0), 83.0f);
    EXPECT_LT(ChassisZAfter(kBigWheels, "Rough Start", kForwardLow, 10.0), 75.0f);
}

TEST(DrivingTest, GrownWheelsShrinkUnderTheLowCeilingAndGrowBackWithoutANewInput) {
    TestTrack t;
    t.Spawn(kBigWheels, "Ceiling Start");
    auto& wheels = *t.vehicle->GetComponent<ScaleWheels>();
    GameObject& wheel = t.Part("Wheel Front Left");
    t.Hold(kLifted, 0.5);
    float smallestUnder = 2.0f;
    bool obstructedUnder = true;
    // The ceiling runs from z 110 to 118 (1.1 m up); the stick stays where it is throughout.
    while (t.ChassisPosition().z < 124.0f && t.world.Time().fixedTime < 10.0) {
        t.Hold(kForwardHigh, TestTrack::kStep);
        if (t.ChassisPosition().z > 111.0f && t.ChassisPosition().z < 117.0f) {
            smallestUnder = std::min(smallestUnder, wheel.LocalScale().y);
            obstructedUnder = obstructedUnder && wheels.IsObstructed();
        }
    }
    EXPECT_GT(t.ChassisPosition().z, 124.0f); // it got through
    EXPECT_EQ(smallestUnder, 1.0f);
    EXPECT_TRUE(obstructedUnder);
    EXPECT_FALSE(wheels.IsObstructed());
    EXPECT_FLOAT_EQ(wheel.LocalScale().y, 1.9f);
}

TEST(DrivingTest, MiddleHingeBendsAtItsAngularSpeedAndStraightensWhenTheFingerLifts) {
    TestTrack t;
    t.Spawn(kBender);
    t.Hold(kLifted, 0.5);
    HingeJoint& hinge = *t.Part("Rear").GetComponent<HingeJoint>();

    // Height 1 asks for -40 degrees, reached at 90 degrees a second.
    struct Sample {
        double seconds;
        float target;
    };
    const Sample samples[] = {{0.1, -9.0f}, {0.3, -27.0f}, {0.5, -40.0f}, {1.5, -40.0f}};
    double held = 0.0;
    for (const Sample& s : samples) {
        t.Hold(glm::vec2(0.0f, 1.0f), s.seconds - held);
        held = s.seconds;
        EXPECT_NEAR(hinge.Spring().targetPosition, s.target, 1e-3f) << s.seconds << " s";
    }
    // The spring holds the halves up against their weight to within a few degrees.
    EXPECT_NEAR(hinge.Angle(), -40.0f, 5.0f);
    // Bent up at the middle: both halves lean away from it.
    EXPECT_GT(t.NoseUpDegrees(), -30.0f);
    EXPECT_LT(t.NoseUpDegrees(), -10.0f);

    t.Hold(kLifted, 1.5);
    EXPECT_EQ(hinge.Spring().targetPosition, 0.0f);
    EXPECT_NEAR(hinge.Angle(), 0.0f, 5.0f);
}

// The speed-boost reward's factor on every drive while it is in scope.
class Boost {
public:
    explicit Boost(float factor) { CarDriveInput::SetMultiplier(factor); }
    ~Boost() { CarDriveInput::SetMultiplier(1.0f); }
    Boost(const Boost&) = delete;
    Boost& operator=(const Boost&) = delete;
};

TEST(DrivingTest, TheHingedVehicleCrossesTheCrestOnlyBentAndTheGapOnlyStraight) {
    // The crest is three humps in a row, each rising at 20 degrees to a round top 1.2 m high and
    // down again (tops at z 144.4, 153.2 and 162, the last down at z 166.4), after 20 m of road to
    // gather speed. Straight, the skid plates under the middle ride onto a top and lift the wheels
    // off; the boost's speed carries the bender over one or two, never all three. Bent up at the
    // middle, the wheels keep to the slopes on either side.
    // The gap runs from z 190 to 191.4. Straight at full drive the long body carries its wheels
    // over it; bent, the front wheels dip in and strike the far edge, and the rear ones, coming on
    // slowly after that, drop in.
    struct Case {
        const char* what;
        const char* marker;
        glm::vec2 stick;
        float boost;
        bool crosses;
        float rearZ; // where the rear half gets beyond when it crosses, or stays short of
    };
    const Case cases[] = {
        {"the crest bent (the stick high)", "Crest Start", kForwardHigh, 1.0f, true, 167.0f},
        {"the crest bent, boosted", "Crest Start", kForwardHigh, 2.0f, true, 167.0f},
        {"the crest straight (the stick low)", "Crest Start", kForwardLow, 1.0f, false, 144.4f},
        {"the crest straight, boosted", "Crest Start", kForwardLow, 2.0f, false, 162.5f},
        {"the gap straight", "Gap Start", kForwardLow, 1.0f, true, 193.0f},
        {"the gap straight, boosted", "Gap Start", kForwardLow, 2.0f, true, 193.0f},
        {"the gap bent", "Gap Start", kForwardHigh, 1.0f, false, 192.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Boost boost(c.boost);
        TestTrack t;
        t.Spawn(kBender, c.marker);
        t.Hold(kLifted, 0.5);
        const GameObject& rear = t.Part("Rear");
        while (rear.Position().z < c.rearZ && t.world.Time().fixedTime < 15.0)
            t.Hold(c.stick, TestTrack::kStep);
        if (c.crosses) {
            EXPECT_GT(rear.Position().z, c.rearZ);
            EXPECT_GT(rear.Position().y, 0.3f); // on the road beyond, not in the gap
        } else {
            EXPECT_LT(rear.Position().z, c.rearZ);
            // It goes nowhere however long it tries.
            const float stuck = rear.Position().z;
            t.Hold(c.stick, 2.0);
            EXPECT_NEAR(rear.Position().z, stuck, 0.1f);
        }
    }
}

// The motorcycle dropped from 8 m with the stick at `stick` for 0.75 s: its nose-up pitch.
float PitchInTheAir(glm::vec2 stick) {
    TestTrack t;
    t.Spawn(kMotorcycle, "Flat Start", 8.0f);
    t.Hold(stick, 0.75);
    EXPECT_GT(t.ChassisPosition().y, 3.0f); // still in the air
    return t.NoseUpDegrees();
}

TEST(DrivingTest, MotorcycleRearsUpAboveHalfHeightAndDivesBelowIt) {
    // At half height the target is level; the wheels spinning up still lift the nose a little.
    const float level = PitchInTheAir({0.5f, 0.0f});
    EXPECT_GT(PitchInTheAir({0.5f, 0.866f}), level + 15.0f);
    EXPECT_LT(PitchInTheAir({0.5f, -0.866f}), level - 15.0f);

    // Lifting the finger stops the turn.
    TestTrack t;
    t.Spawn(kMotorcycle);
    auto& rotation = *t.vehicle->GetComponent<MotoRotation>();
    t.Hold(glm::vec2(0.5f, 0.866f), 0.1);
    EXPECT_TRUE(rotation.Target().rotating);
    t.Hold(kLifted, TestTrack::kStep);
    EXPECT_FALSE(rotation.Target().rotating);
}

// What the motorcycle did over a stretch of road: its lowest and highest nose-up pitch, how high
// its front wheel stayed at least, and how far its up axis came down towards the road.
struct RoadPitch {
    float lowestPitch = 180.0f;
    float highestPitch = -180.0f;
    float lowestFrontWheel = 100.0f;
    float lowestUp = 1.0f;
};

// Steps for `seconds` with `ask` setting the input before each step, and what the motorcycle did.
template <class Ask>
RoadPitch Ride(TestTrack& t, Ask ask, double seconds) {
    RoadPitch seen;
    const GameObject& front = t.Part("Wheel Front");
    for (int i = 0; i < static_cast<int>(seconds / TestTrack::kStep + 0.5); ++i) {
        ask();
        t.world.Step(TestTrack::kStep);
        seen.lowestPitch = std::min(seen.lowestPitch, t.NoseUpDegrees());
        seen.highestPitch = std::max(seen.highestPitch, t.NoseUpDegrees());
        seen.lowestFrontWheel = std::min(seen.lowestFrontWheel, front.Position().y);
        seen.lowestUp = std::min(seen.lowestUp, t.Chassis().GetGameObject().Up().y);
    }
    return seen;
}

TEST(DrivingTest, MotorcycleRearsUpOnTheRoadAboveHalfHeightAndNosesDownBelowIt) {
    constexpr float kWheelOnTheRoad = 0.4f; // the front wheel's height resting on the road
    struct Case {
        const char* what;
        std::optional<glm::vec2> stick; // none: full drive and height 1 written to the controllers
        // Degrees nose up: above it all along with the front wheel up when positive (a wheelie),
        // below it all along when negative (on the front wheel, the back one up).
        float pitchBeyond;
    };
    const Case cases[] = {
        {"height 1 at full drive", std::nullopt, 10.0f},
        // Height 0.9 aims lower.
        {"the stick high at full drive", glm::vec2(0.6f, 0.8f), 5.0f},
        {"the stick low at a crawl", glm::vec2(0.5f, -0.866f), -5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestTrack t;
        t.Spawn(kMotorcycle);
        t.Hold(kLifted, 0.5);
        t.Hold(kForward, 1.0);
        const auto ask = [&] {
            if (c.stick) {
                t.drive->Drag(*c.stick);
            } else {
                t.wheels->SetMovementDirection(1.0f);
                t.height->SetHeight(1.0f);
            }
        };
        Ride(t, ask, 1.0); // the bike turns
        const RoadPitch held = Ride(t, ask, 1.5);
        if (c.pitchBeyond > 0.0f) {
            EXPECT_GT(held.lowestPitch, c.pitchBeyond);
            EXPECT_GT(held.lowestFrontWheel, kWheelOnTheRoad + 0.1f);
        } else {
            EXPECT_LT(held.highestPitch, c.pitchBeyond);
        }
        // Lifting the finger lets it down onto both wheels.
        t.Hold(kLifted, 1.5);
        EXPECT_NEAR(t.NoseUpDegrees(), 0.0f, 2.0f);
        EXPECT_NEAR(t.Part("Wheel Front").Position().y, kWheelOnTheRoad, 0.02f);
    }
}

TEST(DrivingTest, MotorcycleStaysOnItsWheelsWhateverTheStickDoes) {
    struct Move {
        std::optional<glm::vec2> stick;
        double seconds;
    };
    struct Case {
        const char* what;
        std::vector<Move> moves;
    };
    const glm::vec2 high{0.6f, 0.8f};
    const glm::vec2 low{0.6f, -0.8f};
    std::vector<Move> rocking;
    for (int i = 0; i < 6; ++i)
        rocking.insert(rocking.end(), {{high, 0.25}, {low, 0.25}});
    const Case cases[] = {
        {"standing with the stick straight up", {{glm::vec2(0.0f, 1.0f), 6.0}}},
        {"reversing with the stick level", {{kBackward, 2.5}}},
        {"reversing with the stick high", {{glm::vec2(-0.6f, 0.8f), 2.5}}},
        {"reversing with the stick low", {{glm::vec2(-0.6f, -0.8f), 2.5}}},
        {"a wheelie, then the stick straight up", {{high, 1.5}, {glm::vec2(0.0f, 1.0f), 3.0}}},
        {"a wheelie, then reversing", {{high, 1.5}, {glm::vec2(-0.6f, 0.8f), 2.0}}},
        {"rocking the stick up and down", rocking},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestTrack t;
        t.Spawn(kMotorcycle);
        t.Hold(kLifted, 0.5);
        RoadPitch worst;
        for (const Move& m : c.moves) {
            const RoadPitch seen = Ride(
                t, [&] { m.stick ? t.drive->Drag(*m.stick) : t.drive->Release(); }, m.seconds);
            worst.highestPitch = std::max(worst.highestPitch, seen.highestPitch);
            worst.lowestPitch = std::min(worst.lowestPitch, seen.lowestPitch);
            worst.lowestUp = std::min(worst.lowestUp, seen.lowestUp);
        }
        // Never further over than about 80 degrees, let alone onto its back.
        EXPECT_GT(worst.lowestUp, 0.17f);
    }
}

TEST(DrivingTest, OnlyAWheelieTakesTheMotorcycleOverTheLog) {
    // The log lies across the road at z 215, its top 0.55 m up. Level or nose down, the front
    // wheel rolls onto it and the rear one stalls against it; reared up, the rear wheel carries the
    // bike's weight and climbs it.
    struct Case {
        const char* what;
        glm::vec2 stick;
        bool crosses;
    };
    const Case cases[] = {
        {"reared up", kForwardHigh, true},
        {"level", kForward, false},
        {"nose down", kForwardLow, false},
    };
    for (const float factor : {1.0f, 2.0f})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(factor) + " times the drive");
            const Boost boost(factor);
            TestTrack t;
            t.Spawn(kMotorcycle, "Log Start");
            t.Hold(kLifted, 0.5);
            const GameObject& rear = t.Part("Wheel Rear");
            while (rear.Position().z < 216.0f && t.world.Time().fixedTime < 8.0)
                t.Hold(c.stick, TestTrack::kStep);
            if (c.crosses) {
                EXPECT_GT(rear.Position().z, 216.0f);
            } else {
                EXPECT_LT(rear.Position().z, 215.0f);
            }
        }
}

// The motorcycle dropped from 8 m turned 120 degrees over onto its back, the finger lifted: its
// pitch after 0.75 s in the air, with its stabiliser on or off.
float PitchAfterTumbling(bool stabilised) {
    TestTrack t;
    t.Spawn(kMotorcycle, "Flat Start", 8.0f, glm::quat(glm::radians(glm::vec3(-120.0f, 0.0f, 0.0f))));
    t.vehicle->GetComponent<DotAxisStabilizer>()->SetEnabled(stabilised);
    t.Hold(kLifted, 0.75);
    EXPECT_GT(t.ChassisPosition().y, 3.0f);
    return t.NoseUpDegrees();
}

TEST(DrivingTest, StabiliserTurnsATumblingBodyBackTowardsUpright) {
    const float left = PitchAfterTumbling(false);
    EXPECT_NEAR(left, 120.0f, 5.0f);
    EXPECT_LT(PitchAfterTumbling(true), left - 20.0f);
}

TEST(DrivingTest, OnItsRoofTheDriveReversesAndHalfFlippedItKeepsItsSense) {
    struct Case {
        const char* what;
        glm::vec3 euler;
        InversionData inversion;
        float sense;
    };
    const Case cases[] = {
        {"rolled onto its roof", {0, 0, 180}, {true, true, false}, -1.0f},
        {"half a flip about its side axis", {180, 0, 0}, {false, true, true}, 1.0f},
        {"upright", {0, 0, 0}, {false, false, false}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestTrack t;
        t.Spawn(kTruck, "Flat Start", 3.0f, glm::quat(glm::radians(c.euler)));
        t.Hold(kLifted, 1.0);
        EXPECT_EQ(t.vehicle->GetComponent<FlipInversion>()->Inversion(), c.inversion);
        t.Hold(kForward, 0.25);
        EXPECT_NEAR(t.wheels->CurrentSpeed(), c.sense * 0.25f * t.wheels->Rates().acceleration, 1e-2f);
    }
}

// What a skin looks like: every part's shape and colour, by the part's name.
std::map<std::string, std::string> Looks(const GameObject& root) {
    std::map<std::string, std::string> looks;
    std::vector<Component*> shapes;
    root.GetComponentsInChildren(TypeOf<MeshRenderer>(), true, shapes);
    for (const Component* c : shapes) {
        const auto& shape = static_cast<const MeshRenderer&>(*c);
        const Color tint = shape.EffectiveMaterial(0).color;
        looks[shape.GetGameObject().Name()] += std::to_string(static_cast<int>(shape.Primitive().Kind)) +
                                               " " + std::to_string(tint.r) + " " + std::to_string(tint.g) +
                                               " " + std::to_string(tint.b) + ";";
    }
    return looks;
}

TEST(DrivingTest, EveryTypeHasSkinsThatLookDifferentAndAllDrive) {
    std::vector<std::string> skins;
    {
        TestTrack t;
        std::vector<ContentError> errors;
        auto* list = dynamic_cast<CarConfigList*>(
            t.world.GetContent().LoadAsset("assets/vehicles/car_config_list.json", errors));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Count(), 4);
        for (int i = 0; i < list->Count(); ++i) {
            const CarConfig& type = (*list)[i];
            SCOPED_TRACE(type.CarId());
            EXPECT_GE(type.Skins().size(), 2u);
            std::vector<std::map<std::string, std::string>> looks;
            for (const CarConfig::SkinData& skin : type.Skins()) {
                looks.push_back(Looks(skin.Template->PrototypeRoot()));
                EXPECT_EQ(std::count(looks.begin(), looks.end(), looks.back()), 1) << skin.Template->Name();
                skins.push_back(skin.Template->Name());
            }
        }
    }
    // Each skin drives: its template is a whole vehicle, not a drawing of one.
    for (const std::string& skin : skins) {
        SCOPED_TRACE(skin);
        EXPECT_GT(ChassisZAfter(skin.c_str(), "Flat Start", kForward, 1.0), 2.0f);
    }
}

// One script that asks every move: drive with the stick high, lift, reverse with it low.
uint64_t ScriptedStateHash(const char* type) {
    TestTrack t;
    t.Spawn(type);
    t.Hold(kLifted, 0.25);
    t.Hold(kForwardHigh, 1.5);
    t.Hold(kLifted, 0.5);
    t.Hold(glm::vec2(-0.6f, -0.8f), 1.0);
    t.Hold(kForward, 0.75);
    return t.StateHash();
}

TEST(DrivingTest, AScriptAlwaysEndsInTheSameStateAndItsGoldenHash) {
    // A change here changes how a vehicle feels: update a hash only with the reason in the commit.
    struct Golden {
        const char* type;
        uint64_t hash;
    };
    const Golden golden[] = {
        {kTruck, 0x4fe44317db66e526ull},
        {kBigWheels, 0xeb30610700e0a7d5ull},
        {kBender, 0x0c9a06b2bc5eb40dull},
        {kMotorcycle, 0x74503789aa82549eull},
    };
    for (const Golden& g : golden) {
        SCOPED_TRACE(g.type);
        const uint64_t first = ScriptedStateHash(g.type);
        EXPECT_EQ(ScriptedStateHash(g.type), first);
        EXPECT_EQ(first, g.hash) << std::hex << "0x" << first;
    }
}

TEST(DrivingTest, AVehicleMissingTheListsItNeedsIsRefusedAtLoadNamingTheFileAndField) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        ContentError expected;
    };
    const std::string truck = "templates/vehicles/monster_truck_red.json";
    const std::string bigWheels = "templates/vehicles/big_wheels_green.json";
    const Case cases[] = {
        {kTruck,
         R"("forwardWheels": [{"ref": "wheel_fl"}, {"ref": "wheel_fr"}, {"ref": "wheel_rl"}, {"ref": "wheel_rr"}])",
         R"("forwardWheels": [])",
         {truck, "/template/components/0/fields/forwardWheels",
          "expected at least a physical wheel, found none"}},
        {kTruck,
         R"("_references": [{"ref": "chassis"}])",
         R"("_references": [])",
         {truck, "/template/components/4/fields/_references",
          "expected at least a reference transform, found none"}},
        {kBigWheels,
         R"("_checkPoints": [{"ref": "check_front"}, {"ref": "check_rear"}])",
         R"("_checkPoints": [null])",
         {bigWheels, "/template/components/1/fields/_checkPoints/0", "expected a check point, found none"}},
        {kTruck,
         R"("_rigidbodies": [{"ref": "chassis_body"}])",
         R"("_rigidbodies": [])",
         {truck, "/template/components/1/fields/_rigidbodies", "expected at least a part, found none"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        TempContent content;
        content.CopyFrom(RIDGELINE_CONTENT_DIR);
        content.Replace(c.file, c.from, c.to);
        MemoryKeyValueStore store;
        World world{{&store, nullptr, content.Root()}};
        std::vector<ContentError> errors;
        EXPECT_EQ(world.GetContent().LoadTemplate(c.file, errors), nullptr);
        EXPECT_THAT(errors, ::testing::ElementsAre(c.expected));
    }
}

} // namespace
} // namespace rl::test
