// The game's own levels played through as the game starts them, headless on the physics: the
// stored level index picks the level, the race starts as the tap would, and the player holds the
// stick straight forward with the vehicle type the level's zones expect.

#include "engine/headless_systems.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "game/frame/game_events.h"
#include "game/frame/startup/game_scenes.h"
#include "game/levels/level_loader.h"
#include "game/persistence/file_model_serializer.h"
#include "game/vehicles/car_expectation.h"
#include "game/vehicles/car_switch.h"
#include "game/vehicles/flip_detector.h"
#include "game/vehicles/i_composite_rigidbody.h"
#include "tests/support/log_capture.h"
#include "tests/support/scripted_input.h"
#include "tests/support/temp_content.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rl::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// How slot 0 is driven: its vehicle type and the stick it holds.
struct Driver {
    int carType = 0;             // the monster truck, the one type a new player owns
    glm::vec2 stick{1.0f, 0.0f}; // straight forward
};

// How one run of a level went.
struct Outcome {
    bool started = false;
    std::vector<int> finished; // slots, in the order their lines were crossed
    int losses = 0;
    bool truckExpected = false; // slot 0's expectation named the monster truck on the way
    float reached = 0.0f;       // slot 0's vehicle, metres along its track
    int flips = 0;              // slot 0's Flipped
    int paid = 0;               // the attempt's money before the finish: every slot's flips pay into it
    std::vector<std::string> errors;
};

Outcome Drive(int levelIndex, double seconds, const Driver& driver = {}) {
    TempDir saves;
    FileModelSerializer::SetDataFolder(saves.Path());
    TempContent content;
    content.CopyFrom(RIDGELINE_CONTENT_DIR);
    MemoryKeyValueStore store;
    store.SetInt("NextLevelIndex", levelIndex);
    LogCapture log;
    World world({&store, nullptr, content.Root()});
    RegisterHeadlessSystems(world);
    auto& input = world.AddSystem(std::make_unique<ScriptedInput>());
    Outcome run;
    int losses = 0;
    GameEvents::Lost.Subscribe({&losses, &run, [&] { ++losses; }});
    const auto loader = [&]() -> LevelLoader* {
        if (!world.ActiveScene() || world.ActiveScene()->Name() != kGameScene) return nullptr;
        std::vector<Component*> found;
        world.FindObjectsOfType(TypeOf<LevelLoader>(), found);
        return found.size() == 1 ? static_cast<LevelLoader*>(found[0]) : nullptr;
    };
    CarSwitch::NextInitialCarIndex = driver.carType;
    if (StartGame(world).empty()) {
        // The start-up scene loads the level on the loader's thread: a moment between frames.
        for (int frame = 0; frame < 3000 && !(loader() && loader()->GetLevelTrack(0)); ++frame) {
            world.Step(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (LevelLoader* level = loader(); level && level->GetLevelTrack(0)) {
        run.started = true;
        level->CarFinished().Add(
            {&run, &input, [&](LevelLoader&, int slot) { run.finished.push_back(slot); }});
        level->Activate();
        GameObject& car0 = *level->Tracks()[0].Car;
        CarSwitch& slot0 = *car0.GetComponent<CarSwitch>();
        FlipDetector& flips = *car0.GetComponent<FlipDetector>();
        flips.Flipped().Add({&run, &input, [&] { ++run.flips; }});
        const auto along = [&] { return slot0.Car()->Get<ICompositeRigidbody>().PrimaryPosition().z; };
        const float start = along();
        if (slot0.ActiveCarIndex() != driver.carType) run.errors.push_back("slot 0 got another type");
        for (double t = 0.0;
             t < seconds && std::find(run.finished.begin(), run.finished.end(), 0) == run.finished.end();
             t += kFrame) {
            input.Hold(driver.stick.x, driver.stick.y);
            world.Step(kFrame);
            const CarConfig* expected = nullptr;
            if (slot0.Expectation().TryGetExpectedCar(expected) && expected == &slot0.Configs()[0])
                run.truckExpected = true;
        }
        run.reached = along() - start;
        run.paid = store.GetInt("Currency");
        flips.Flipped().Remove({&run, &input, {}});
        level->CarFinished().Remove({&run, &input, {}});
    }
    GameEvents::Lost.Unsubscribe({&losses, &run, {}});
    run.losses = losses;
    run.errors = log.LinesAt("error");
    return run;
}

TEST(LevelPlaythroughTest, EachLevelsMudExpectsTheTruckAndLevelsOneAndTwoAreWonDrivingItStraightOn) {
    struct Case {
        int level;
        double seconds;
        bool wins; // else the run only reaches the mud: the test track asks every type's move
    };
    const Case cases[] = {{0, 12.0, false}, {1, 60.0, true}, {2, 60.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const Outcome run = Drive(c.level, c.seconds);
        ASSERT_TRUE(run.started) << ::testing::PrintToString(run.errors);
        EXPECT_THAT(run.errors, ::testing::IsEmpty());
        EXPECT_TRUE(run.truckExpected) << "the mud zone of slot 0's copy told slot 0 it wants the truck";
        if (c.wins) {
            EXPECT_THAT(run.finished, ::testing::Contains(0)) << "reached " << run.reached << " m";
        }
        EXPECT_EQ(run.losses, 0);
    }
}

// Level 01's kicker ramp (the stretch from 32 m past the start line on, its lip at 48 m) at full
// drive, each type with the stick level and held high (the truck raised, the motorcycle reared,
// the wheels grown, the bender bent): every one lands and drives on, and the plain drive makes no
// flip and earns nothing.
TEST(LevelPlaythroughTest, EachTypeLandsLevelOnesRampAndAPlainDriveOverItMakesNoFlip) {
    constexpr float kPastTheLanding = 60.0f;
    const glm::vec2 plain{1.0f, 0.0f};
    const glm::vec2 high{0.7071f, 0.7071f}; // a keyboard's diagonal
    for (int type = 0; type < 4; ++type)
        for (const glm::vec2 stick : {plain, high}) {
            SCOPED_TRACE(::testing::Message() << "type " << type << (stick == plain ? ", plain" : ", high"));
            const Outcome run = Drive(0, 12.0, {type, stick});
            ASSERT_TRUE(run.started) << ::testing::PrintToString(run.errors);
            EXPECT_THAT(run.errors, ::testing::IsEmpty());
            EXPECT_GT(run.reached, kPastTheLanding);
            EXPECT_EQ(run.losses, 0);
            if (stick == plain) {
                EXPECT_EQ(run.flips, 0);
                EXPECT_EQ(run.paid, 0);
            }
        }
}

} // namespace
} // namespace rl::test
