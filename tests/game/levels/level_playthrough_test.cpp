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
#include "game/vehicles/i_composite_rigidbody.h"
#include "tests/support/log_capture.h"
#include "tests/support/scripted_input.h"
#include "tests/support/temp_content.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rl::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// How one straight run of a level went.
struct Outcome {
    bool started = false;
    std::vector<int> finished; // slots, in the order their lines were crossed
    int losses = 0;
    bool truckExpected = false; // slot 0's expectation named the monster truck on the way
    float reached = 0.0f;       // slot 0's vehicle, metres along its track
    std::vector<std::string> errors;
};

// Slot 0 drives the monster truck, the one type a new player owns.
Outcome DriveStraightOn(int levelIndex, double seconds) {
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
    CarSwitch::NextInitialCarIndex = 0;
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
        CarSwitch& slot0 = *level->Tracks()[0].Car->GetComponent<CarSwitch>();
        const float start = slot0.Car()->Get<ICompositeRigidbody>().PrimaryPosition().z;
        input.Hold(1.0f, 0.0f);
        for (double t = 0.0;
             t < seconds && std::find(run.finished.begin(), run.finished.end(), 0) == run.finished.end();
             t += kFrame) {
            world.Step(kFrame);
            const CarConfig* expected = nullptr;
            if (slot0.Expectation().TryGetExpectedCar(expected) && expected == &slot0.Configs()[0])
                run.truckExpected = true;
        }
        run.reached = slot0.Car()->Get<ICompositeRigidbody>().PrimaryPosition().z - start;
        level->CarFinished().Remove({&run, &input, {}});
    }
    GameEvents::Lost.Unsubscribe({&losses, &run, {}});
    run.losses = losses;
    run.errors = log.LinesAt("error");
    return run;
}

TEST(LevelPlaythroughTest, EachLevelIsWonByDrivingStraightOnWithTheMonsterTruckThroughItsMud) {
    for (const int level : {1, 2}) {
        SCOPED_TRACE(level);
        const Outcome run = DriveStraightOn(level, 60.0);
        ASSERT_TRUE(run.started) << ::testing::PrintToString(run.errors);
        EXPECT_THAT(run.errors, ::testing::IsEmpty());
        EXPECT_TRUE(run.truckExpected) << "the mud zone of slot 0's copy told slot 0 it wants the truck";
        EXPECT_THAT(run.finished, ::testing::Contains(0)) << "reached " << run.reached << " m";
        EXPECT_EQ(run.losses, 0);
    }
}

} // namespace
} // namespace rl::test
