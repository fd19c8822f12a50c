// The driving rules on plain numbers and vectors: the joystick mapping, the wheels' turning
// speed, the inversion record, the stored heights and the moves' targets and torques.

#include "engine/core/curve.h"
#include "engine/scene/game_object.h"
#include "game/vehicles/drive_input.h"
#include "game/vehicles/hinge_bend.h"
#include "game/vehicles/inversion.h"
#include "game/vehicles/moto_pitch.h"
#include "game/vehicles/stabilizer_math.h"
#include "game/vehicles/stored_height.h"
#include "game/vehicles/wheel_drive.h"
#include "game/vehicles/wheel_room.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <optional>

namespace rl::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The stick's y straight through: height 0 at the bottom, 1 at the top.
const Curve kLinearHeight{std::vector<Keyframe>{{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}}};

glm::quat Euler(float x, float y, float z) {
    return glm::quat(glm::radians(glm::vec3(x, y, z)));
}

TEST(DriveInputTest, JoystickMapsToMovementDirectionAndHeight) {
    struct Case {
        glm::vec2 stick;
        float multiplier;
        float direction;
        float height;
    };
    const float diagonal = std::sqrt(0.5f);
    const Case cases[] = {
        {{0, 0}, 1, 0, 0.5f},
        {{0.5f, 0}, 1, 0.5f, 0.5f},     // at the dead zone only x drives
        {{0.4f, 0.9f}, 1, 0.4f, 0.95f}, // a mostly vertical drag changes the height, barely drives
        {{-0.5f, -0.8f}, 1, -0.5f, 0.1f},
        {{0.6f, 0.8f}, 1, 1.0f, 0.9f}, // past it the whole length drives
        {{-0.6f, 0.8f}, 1, -1.0f, 0.9f},
        {{0.6f, 0.8f}, 2, 2.0f, 0.9f}, // the boost scales the drive, not the height
        {{0.4f, 0}, 2, 0.8f, 0.5f},
        {{1, 1}, 1, 1.0f, (diagonal + 1) / 2}, // a keyboard diagonal is no faster than the rim
        {{3, 0}, 1, 1.0f, 0.5f},
        {{0, -4}, 1, 0, 0},
        {{kNaN, 0.5f}, 1, 0, 0}, // broken input drives nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "stick (" << c.stick.x << ", " << c.stick.y << ") x" << c.multiplier);
        const DriveCommand command = DriveCommandForJoystick(c.stick, c.multiplier, kLinearHeight);
        EXPECT_NEAR(command.movementDirection, c.direction, 1e-5f);
        EXPECT_NEAR(command.height, c.height, 1e-5f);
    }
    EXPECT_TRUE(CanShowBoost(0.1f));
    EXPECT_FALSE(CanShowBoost(0.0f));
    EXPECT_FALSE(CanShowBoost(-1.0f));
}

TEST(DriveInputTest, TheHeightCurveShapesTheHeight) {
    // A curve that keeps the middle of the stick at rest and only the top half raises.
    const Curve upperHalf{std::vector<Keyframe>{{0.5f, 0.0f, 0, 2}, {1.0f, 1.0f, 2, 0}}};
    EXPECT_FLOAT_EQ(DriveCommandForJoystick({0.8f, -1.0f}, 1, upperHalf).height, 0.0f);
    EXPECT_FLOAT_EQ(DriveCommandForJoystick({0.8f, 0.0f}, 1, upperHalf).height, 0.0f);
    EXPECT_FLOAT_EQ(DriveCommandForJoystick({0.0f, 1.0f}, 1, upperHalf).height, 1.0f);
}

TEST(WheelDriveTest, TurningSpeedUsesAccelerationToSpeedUpOrReverseAndDecelerationOtherwise) {
    const WheelSpeedRates rates{100.0f, 40.0f};
    struct Case {
        float current;
        float target;
        float rate;
    };
    const Case cases[] = {
        {0, 0, 40},       {0, 500, 100},    {0, -500, 100},   {200, 500, 100},  {-200, -500, 100},
        {500, 200, 40},   {-500, -200, 40}, {300, 0, 40},     {300, 1e-9f, 40}, // as good as stopping
        {300, -500, 100}, {-300, 500, 100}, {500, -200, 100}, {-500, 200, 100}, // reversing accelerates
                                                                                // through 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        EXPECT_EQ(WheelSpeedRate(c.current, c.target, rates), c.rate);
    }
    // A step moves by at most rate × time and never past the target.
    EXPECT_FLOAT_EQ(StepWheelSpeed(0, 500, rates, 0.5f), 50.0f);
    EXPECT_FLOAT_EQ(StepWheelSpeed(480, 500, rates, 0.5f), 500.0f);
    EXPECT_FLOAT_EQ(StepWheelSpeed(300, 0, rates, 0.5f), 280.0f);
    EXPECT_FLOAT_EQ(StepWheelSpeed(10, 0, rates, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(StepWheelSpeed(20, -500, rates, 0.5f), -30.0f);
}

TEST(InversionTest, RollsAndFlipsGiveTheInvertedAxesAndTheDriveSense) {
    struct Case {
        const char* what;
        glm::quat rotation;
        InversionData inversion;
        float driveSense;
    };
    const Case cases[] = {
        {"upright", Euler(0, 0, 0), {false, false, false}, 1},
        {"rolled onto the roof about its forward axis", Euler(0, 0, 180), {true, true, false}, -1},
        {"half a flip about its side axis", Euler(180, 0, 0), {false, true, true}, 1},
        {"turned round on its wheels", Euler(0, 180, 0), {true, false, true}, -1},
        {"on its side", Euler(0, 0, 90), {true, true, false}, -1},
        {"leaning 60 degrees", Euler(0, 0, 60), {false, false, false}, 1},
        {"nose straight up", Euler(-90, 0, 0), {false, true, true}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const InversionData inversion =
            InversionOfAxes(c.rotation * kRight, c.rotation * kUp, c.rotation * kForward);
        EXPECT_EQ(inversion, c.inversion);
        EXPECT_EQ(WheelDriveSense(inversion), c.driveSense);
    }
}

TEST(StoredHeightTest, StoresOnlyRealChangesWhileEnabledAndClampsWhereAsked) {
    struct Case {
        float stored;
        float requested;
        bool enabled;
        HeightRange range;
        bool changed;
        float after;
    };
    const Case cases[] = {
        {0, 0.5f, true, HeightRange::ZeroToOne, true, 0.5f},
        {0.5f, 0.5f, true, HeightRange::ZeroToOne, false, 0.5f},
        {0.5f, 0.5f + 1e-8f, true, HeightRange::ZeroToOne, false, 0.5f}, // rounding is no change
        {0, 0.5f, false, HeightRange::ZeroToOne, false, 0},              // disabled: ignored
        {0, 1.7f, true, HeightRange::ZeroToOne, true, 1},
        {1, 1.7f, true, HeightRange::ZeroToOne, false, 1}, // clamped to what it is
        {0, -0.3f, true, HeightRange::ZeroToOne, false, 0},
        {0, 1.7f, true, HeightRange::Unclamped, true, 1.7f},
        {0, -0.3f, true, HeightRange::Unclamped, true, -0.3f},
        {0.2f, kNaN, true, HeightRange::Unclamped, false, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.stored << " <- " << c.requested << (c.enabled ? "" : " disabled"));
        float stored = c.stored;
        EXPECT_EQ(StoreHeight(stored, c.requested, c.enabled, c.range), c.changed);
        EXPECT_EQ(stored, c.after);
    }
}

TEST(HingeBendTest, TargetMovesAtTheAngularSpeedAndMirrorsUpsideDown) {
    struct Case {
        float current;
        float height;
        bool upsideDown;
        float after;
    };
    // Straight (0) at height 0, bent 60 degrees at height 1, 90 degrees per second, 0.1 s steps.
    const Case cases[] = {
        {0, 1, false, 9}, {55, 1, false, 60},  {60, 0.5f, false, 51}, {30, 0.5f, false, 30},
        {0, 1, true, -9}, {-60, 0, true, -51}, {30, 1, true, 21},     {0, 2, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.current << " at height " << c.height << (c.upsideDown ? " upside down" : ""));
        EXPECT_FLOAT_EQ(StepHingeTarget(c.current, c.height, c.upsideDown, 0, 60, 90, 0.1f), c.after);
    }
}

TEST(MotoPitchTest, HeightAimsTheTargetAndZeroLevelsAndStops) {
    const MotoTarget wheelie = MotoTargetFor({0, 0, 1}, 1.0f, 1.0f);
    EXPECT_TRUE(wheelie.rotating);
    EXPECT_NEAR(wheelie.axis.y, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(wheelie.axis.z, std::sqrt(0.5f), 1e-6f);

    const MotoTarget dive = MotoTargetFor({0, 0, 1}, 1.0f, 0.25f);
    EXPECT_TRUE(dive.rotating);
    EXPECT_LT(dive.axis.y, 0.0f);
    EXPECT_NEAR(glm::length(dive.axis), 1.0f, 1e-6f);

    // Reversing rears up and dives the same way: the target never lies behind the bike.
    const MotoTarget reversing = MotoTargetFor({0, 0, 1}, -1.0f, 1.0f);
    EXPECT_EQ(reversing.axis, wheelie.axis);
    EXPECT_EQ(MotoTargetFor({0, 0, 1}, -1.0f, 0.25f).axis, dive.axis);

    // x keeps what it was, and the whole is normalised again.
    const MotoTarget kept = MotoTargetFor({0.6f, 0.8f, 0}, 0, 0.5f);
    EXPECT_EQ(kept.axis, glm::vec3(1, 0, 0));
    // Nothing to aim at: all zero, never NaN.
    EXPECT_EQ(MotoTargetFor({0, 0, 1}, 0, 0.5f).axis, glm::vec3(0));

    const MotoTarget released = MotoTargetFor(wheelie.axis, 1.0f, 0.0f);
    EXPECT_FALSE(released.rotating);
    EXPECT_EQ(released.axis, glm::vec3(0, 0, 1));
}

TEST(MotoPitchTest, TorqueLiftsTheNoseTowardsAHigherTargetAndLowersItTowardsALowerOne) {
    const glm::vec3 level{0, 0, 1};
    const glm::vec3 up45 = glm::normalize(glm::vec3(0, 1, 1));
    const glm::vec3 down45 = glm::normalize(glm::vec3(0, -1, 1));
    // A negative turn about x lifts the nose (game_object.h).
    EXPECT_NEAR(MotoPitchAcceleration(level, up45, 2), -2 * (1 - std::sqrt(0.5f)), 1e-6f);
    EXPECT_NEAR(MotoPitchAcceleration(level, down45, 2), 2 * (1 - std::sqrt(0.5f)), 1e-6f);
    EXPECT_EQ(MotoPitchAcceleration(up45, up45, 2), 0.0f);
    // Facing back (both z negative), the same lift turns the other way about the world x axis.
    EXPECT_GT(MotoPitchAcceleration({0, 0, -1}, glm::normalize(glm::vec3(0, 1, -1)), 2), 0.0f);

    // The sign is right: a body turned a little by the acceleration comes closer to the target.
    const float turn = MotoPitchAcceleration(level, up45, 2) * 0.05f;
    const glm::vec3 after = glm::angleAxis(turn, kRight) * level;
    EXPECT_GT(glm::dot(after, up45), glm::dot(level, up45));
}

TEST(StabilizerTest, TorqueTurnsTheAxisBackAndPredictionBrakesASpin) {
    StabilizerSettings settings;
    settings.axis = kUp;
    const glm::quat leaning = Euler(0, 0, 40);
    const glm::vec3 righting = StabilizerAngularAcceleration(settings, leaning, glm::vec3(0), 1);
    const glm::vec3 after =
        glm::angleAxis(glm::length(righting) * 0.01f, glm::normalize(righting)) * (leaning * kUp);
    EXPECT_GT(glm::dot(after, kUp), glm::dot(leaning * kUp, kUp));
    EXPECT_NEAR(glm::length(righting), std::sin(glm::radians(40.0f)) * 4, 1e-5f); // speed² = 4

    // Already spinning back upright fast, the predicted axis is past upright and it brakes.
    const glm::vec3 spinBack = glm::normalize(righting) * 5.0f;
    EXPECT_LT(glm::dot(StabilizerAngularAcceleration(settings, Euler(0, 0, 10), spinBack, 1), righting),
              0.0f);

    // The multiplier scales it; no speed rights nothing.
    EXPECT_NEAR(glm::length(StabilizerAngularAcceleration(settings, leaning, glm::vec3(0), 0.5f)),
                glm::length(righting) * 0.5f, 1e-5f);
    settings.speed = 0;
    EXPECT_EQ(StabilizerAngularAcceleration(settings, leaning, glm::vec3(1, 2, 3), 1), glm::vec3(0));
}

TEST(StabilizerTest, ProjectedTorqueKeepsOnlyItsPartAboutTheGivenAxis) {
    StabilizerSettings settings;
    settings.axis = kUp;
    settings.projectTorque = true;
    settings.projectTorqueOn = {0, 0, 3}; // normalised before use
    const glm::vec3 torque = StabilizerAngularAcceleration(settings, Euler(30, 0, 30), glm::vec3(0), 1);
    EXPECT_EQ(torque.x, 0.0f);
    EXPECT_EQ(torque.y, 0.0f);
    EXPECT_NE(torque.z, 0.0f);
    settings.projectTorqueOn = glm::vec3(0);
    EXPECT_EQ(StabilizerAngularAcceleration(settings, Euler(30, 0, 30), glm::vec3(0), 1), glm::vec3(0));
}

TEST(StabilizerTest, LeanMultiplierRisesFromTheThresholdToUpsideDown) {
    struct Case {
        float tiltDegrees;
        bool leaning;
        float multiplier;
    };
    const float thresholdDegrees = glm::degrees(std::acos(0.25f)); // about 75.5
    const Case cases[] = {
        {0, false, 0}, {70, false, 0}, {thresholdDegrees + 0.01f, true, 0}, {90, true, 0.2f}, {180, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tiltDegrees);
        const LeanMultiplier lean = LeanMultiplierOf(Euler(0, 0, c.tiltDegrees) * kUp, kUp, 0.25f);
        EXPECT_EQ(lean.leaning, c.leaning);
        EXPECT_NEAR(lean.multiplier, c.multiplier, 1e-3f);
    }
}

TEST(WheelRoomTest, ObstructedOnlyWhenFloorAndCeilingAreCloserThanTheDistance) {
    struct Case {
        std::optional<float> up;
        std::optional<float> down;
        bool obstructed;
    };
    const Case cases[] = {
        {0.8f, 0.5f, true},
        {1.25f, 0.75f, false},
        {1.5f, 1.0f, false}, // exactly the distance is room
        {std::nullopt, 0.2f, false},
        {0.2f, std::nullopt, false},
        {std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsObstructed(c.up, c.down, 2.0f), c.obstructed);
}

} // namespace
} // namespace rl::test
