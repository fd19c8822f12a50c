// The game's start: the start-up scene's loading screen preloads the level and hands over to the
// game scene, read from the game's own content files.

#include "engine/assets/template.h"
#include "engine/headless_systems.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "game/automaton/easy_fsa.h"
#include "game/automaton/easy_state_data.h"
#include "game/frame/di.h"
#include "game/frame/root_dependency_container.h"
#include "game/frame/startup/bootstrap_async_scene_loader.h"
#include "game/frame/startup/game_scenes.h"
#include "game/levels/level_activation_surface.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_progress.h"
#include "game/levels/level_template_cache.h"
#include "game/persistence/file_model_serializer.h"
#include "game/store/i_car_skin_storage.h"
#include "game/vehicles/car_switch.h"
#include "game/vehicles/i_composite_rigidbody.h"
#include "tests/support/log_capture.h"
#include "tests/support/scripted_input.h"
#include "tests/support/temp_content.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <limits>
#include <thread>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

constexpr double kFrame = 1.0 / 60.0;

class StartupTest : public ::testing::Test {
protected:
    // `addSystems` gives the world its engine systems before the game starts (none by default).
    void Start(const std::function<void(World&)>& addSystems = {}) {
        world = std::make_unique<World>(WorldServices{&store, nullptr, content.Root()});
        if (addSystems) addSystems(*world);
        ASSERT_THAT(StartGame(*world), ::testing::IsEmpty());
        std::vector<Component*> loaders;
        world->FindObjectsOfType(TypeOf<Bootstrap_AsyncSceneLoader>(), loaders);
        ASSERT_EQ(loaders.size(), 1u);
        loader = RefTo(*static_cast<Bootstrap_AsyncSceneLoader*>(loaders[0]));
    }

    // Frames until `done` holds; the loader's thread gets a moment between frames, as it would
    // while a window draws. The cap only keeps a broken start from hanging the suite.
    template <class Done>
    bool RunUntil(Done done, int maxFrames = 3000) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (done()) return true;
            world->Step(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    bool InGame() const { return world->ActiveScene() && world->ActiveScene()->Name() == kGameScene; }

    template <class T>
    static Ref<T> Global() {
        Ref<T> found;
        Di::TryResolveGlobally(found);
        return found;
    }

    // The game scene reads and writes the skin record here, not in the user's data folder.
    StartupTest() { FileModelSerializer::SetDataFolder(saves.Path()); }

    TempDir saves;
    TempContent content;
    MemoryKeyValueStore store;
    std::unique_ptr<World> world;
    Ref<Bootstrap_AsyncSceneLoader> loader;
};

TEST_F(StartupTest, TheLoadingScreenFillsItsBarForwardAndHandsOverToTheGameScene) {
    content.CopyFrom(RIDGELINE_CONTENT_DIR);
    store.SetInt("NextLevelIndex", 4); // plays the second template of three
    LogCapture log;
    Start();
    std::vector<float> shown;
    ASSERT_TRUE(RunUntil([&] {
        if (loader) shown.push_back(loader->ShownProgress());
        return InGame();
    }));
    ASSERT_GE(shown.size(), 2u);
    for (std::size_t i = 1; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(shown[i], shown[i - 1]); // never backwards
    }
    // Full only in the frame that lets the game scene in, which takes the loading screen with it.
    EXPECT_LT(shown.back(), 1.0f);
    EXPECT_TRUE(log.Contains("Activating scene..."));
    EXPECT_FALSE(loader) << "the loading screen goes with the start-up scene";
    // The start-up root and what it holds stay for the run; the level's template is ready.
    ASSERT_TRUE(Global<LevelTemplateCache>());
    EXPECT_TRUE(Global<LevelTemplateCache>()->Holds({"templates/levels/level_01.json"}));
    EXPECT_EQ(Global<INextLevelIndexProvider>()->NextLevelIndex(), 4);
}

// The loading screen names the level it preloads by the number the player sees, wide enough for
// the largest stored index; a damaged (negative) one warns once and plays the first level.
TEST_F(StartupTest, TheLoadingScreenNamesTheLevelOfAnyStoredIndex) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        int stored;
        const char* line;
        std::size_t warnings;
    };
    const Case cases[] = {
        {0, "Level 1 plays templates/tracks/test_track.json", 0},
        {1, "Level 2 plays templates/levels/level_01.json", 0},
        {kMax - 1, "Level 2147483647 plays templates/tracks/test_track.json", 0},
        {kMax, "Level 2147483648 plays templates/levels/level_01.json", 0},
        {-1, "Level 1 plays templates/tracks/test_track.json", 1},
    };
    content.CopyFrom(RIDGELINE_CONTENT_DIR);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        world.reset();
        store.SetInt("NextLevelIndex", c.stored);
        LogCapture log;
        Start();
        world->Step(kFrame);
        EXPECT_TRUE(
            log.Contains("info: [Loading Screen (Bootstrap_AsyncSceneLoader)] " + std::string(c.line)))
            << ::testing::PrintToString(log.Lines());
        EXPECT_EQ(log.LinesAt("warning").size(), c.warnings);
    }
}

// The game scene as the game starts it, on the physics, driven by the keys: the first level (the
// test track, on one slot) is copied under slot 0 with the first vehicle type at its start, the
// other slots are off and empty; the vehicle stands still until the tap, which moves the game flow
// from its start to gameplay; then it drives, and the switch key makes it the next type the player
// owns. The level ends by loading the scene again.
TEST_F(StartupTest, TheGameScenesVehicleWaitsForTheTapDrivesOnTheKeysAndTheLevelReloads) {
    content.CopyFrom(RIDGELINE_CONTENT_DIR);
    ScriptedInput* input = nullptr;
    LogCapture log;
    Start([&](World& w) {
        RegisterHeadlessSystems(w);
        input = &w.AddSystem(std::make_unique<ScriptedInput>());
    });
    ASSERT_TRUE(RunUntil([&] { return InGame(); }));
    world->Step(kFrame);
    std::vector<Component*> found;
    world->FindObjectsOfType(TypeOf<LevelLoader>(), found);
    ASSERT_EQ(found.size(), 1u);
    Ref<LevelLoader> level = RefTo(static_cast<LevelLoader&>(*found[0]));
    EXPECT_EQ(level->LoadedLevelIndex(), 0);
    ASSERT_EQ(level->Tracks().size(), 4u);
    EXPECT_EQ(level->ActiveTrackCount(), 1);
    found.clear();
    world->FindObjectsOfType(TypeOf<CarSwitch>(), found);
    ASSERT_EQ(found.size(), 1u) << "the other slots are switched off";
    auto& slot = static_cast<CarSwitch&>(*found[0]);
    ASSERT_TRUE(slot.HasCar());
    EXPECT_EQ(slot.ActiveCarIndex(), 0);
    for (std::size_t i = 1; i < level->Tracks().size(); ++i)
        EXPECT_FALSE(level->Tracks()[i].Car->GetComponent<CarSwitch>()->HasCar());
    auto* body = slot.GetComponent<ICompositeRigidbody>();
    ASSERT_NE(body, nullptr);
    const glm::vec3 start = body->PrimaryPosition();
    EXPECT_NEAR(start.z, 0.0f, 0.5f) << "at the track's start";

    input->Hold(1.0f, 0.0f);
    for (int frame = 0; frame < 60; ++frame)
        world->Step(kFrame);
    EXPECT_NEAR(body->PrimaryPosition().z, start.z, 0.1f) << "still until the tap";
    found.clear();
    world->FindObjectsOfType(TypeOf<EasyStateData>(), found);
    ASSERT_EQ(found.size(), 1u);
    const auto& flowStates = static_cast<EasyStateData&>(*found[0]);
    auto* flow = flowStates.GetComponent<EasyFsa>();
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->CurrentState(), flowStates.GameStartState());
    // A tap anywhere: down in one frame, up in the next, on the start screen's surface.
    input->state.pointers = {Pointer{7, 640.0f, 300.0f, PointerPhase::Began}};
    world->Step(kFrame);
    EXPECT_EQ(flow->CurrentState(), flowStates.GameStartState()) << "a press is no tap yet";
    input->state.pointers = {Pointer{7, 640.0f, 300.0f, PointerPhase::Ended}};
    world->Step(kFrame);
    input->state.pointers.clear();
    found.clear();
    world->FindObjectsOfType(TypeOf<LevelActivationSurface>(), found);
    EXPECT_THAT(found, ::testing::IsEmpty())
        << "the surface goes with the start, leaving the joystick its pointers";
    EXPECT_EQ(flow->CurrentState(), flowStates.GameplayState());
    for (int frame = 0; frame < 180; ++frame)
        world->Step(kFrame);
    const glm::vec3 driven = body->PrimaryPosition();
    EXPECT_GT(driven.z - start.z, 3.0f) << "forward along the track";
    EXPECT_NEAR(driven.x, start.x, 0.1f);
    EXPECT_GT(driven.y, -0.5f) << "on the road, not through it";

    // One owned type: the key leaves it; a second owned one is switched to, once per press.
    input->Hold(0.0f, 0.0f);
    input->SetButton(InputButton::NextVehicle, true, true);
    world->Step(kFrame);
    EXPECT_EQ(slot.ActiveCarIndex(), 0);
    input->SetButton(InputButton::NextVehicle, false, false);
    world->Step(kFrame);
    Ref<ICarSkinStorage> storage = Global<ICarSkinStorage>();
    ASSERT_TRUE(storage);
    storage->MakeOwned(&slot.Configs()[1]);
    input->SetButton(InputButton::NextVehicle, true, true);
    world->Step(kFrame);
    EXPECT_EQ(slot.ActiveCarIndex(), 1);
    input->SetButton(InputButton::NextVehicle, true, false);
    for (int frame = 0; frame < 5; ++frame)
        world->Step(kFrame);
    EXPECT_EQ(slot.ActiveCarIndex(), 1) << "a key held down is one press";

    level->Reload();
    world->Step(kFrame);
    world->Step(kFrame);
    EXPECT_FALSE(level) << "the scene was loaded again";
    found.clear();
    world->FindObjectsOfType(TypeOf<LevelLoader>(), found);
    ASSERT_EQ(found.size(), 1u);
    auto& again = static_cast<LevelLoader&>(*found[0]);
    EXPECT_EQ(again.LoadedLevelIndex(), 0) << "the same level: nothing was passed";
    EXPECT_FALSE(again.IsActivated());
    EXPECT_THAT(log.LinesAt("error"), ::testing::IsEmpty());
}

TEST_F(StartupTest, RunWideServicesSurviveAGameSceneReloadWhilePerAttemptOnesAreNew) {
    content.CopyFrom(RIDGELINE_CONTENT_DIR);
    Start();
    ASSERT_TRUE(RunUntil([&] { return InGame(); }));
    Ref<LevelTemplateCache> cache = Global<LevelTemplateCache>();
    ASSERT_EQ(RootDependencyContainer::InstancesCount(), 2);
    Ref<RootDependencyContainer> gameRoot = RefTo(RootDependencyContainer::GetInstance(1));

    world->LoadScene(kGameScene);
    world->Step(kFrame);
    EXPECT_TRUE(InGame());
    EXPECT_FALSE(gameRoot) << "the game scene's root belongs to one attempt";
    ASSERT_EQ(RootDependencyContainer::InstancesCount(), 2);
    EXPECT_NE(&RootDependencyContainer::GetInstance(1), nullptr);
    EXPECT_EQ(Global<LevelTemplateCache>(), cache) << "the start-up root's objects last the whole run";
}

TEST_F(StartupTest, ALevelThatDoesNotLoadIsRetriedThenReportedAndTheRunEndsWithAFailure) {
    content.CopyFrom(RIDGELINE_CONTENT_DIR);
    content.Write("templates/tracks/test_track.json", "{ not json");
    LogCapture log;
    Start();
    ASSERT_TRUE(RunUntil([&] { return world->HasQuit(); }));
    EXPECT_EQ(world->ExitCode(), 1);
    EXPECT_TRUE(log.Contains("warning: [Loading Screen (Bootstrap_AsyncSceneLoader)] Level template "
                             "templates/tracks/test_track.json did not load (attempt 1 of 3; trying again)"));
    EXPECT_TRUE(log.Contains("(attempt 2 of 3; trying again)"));
    EXPECT_THAT(log.LinesAt("error"),
                ElementsAre(StartsWith("error: [Loading Screen (Bootstrap_AsyncSceneLoader)] "
                                       "Could not load the first level (3 attempts): "
                                       "templates/tracks/test_track.json: unreadable JSON")));
}

// What the loading screen cannot go on from: one error line saying why, and the run ends with 1
// rather than idling on the loading screen.
TEST_F(StartupTest, AStartThatCannotGoOnSaysWhyOnceAndEndsTheRun) {
    struct Case {
        const char* name;
        std::function<void(const TempContent&)> breakIt;
        const char* error;
    };
    const Case cases[] = {
        {"empty level sequence",
         [](const TempContent& c) {
             c.Write("assets/level_sequence.json",
                     R"({"asset": "LevelSequence", "fields": {"_levelTemplates": []}})");
         },
         "error: [Loading Screen (Bootstrap_AsyncSceneLoader)] Could not load the first level: "
         "assets/level_sequence.json: /fields/_levelTemplates: level template index 0 is outside the "
         "sequence of "
         "0 templates."},
        {"game scene missing",
         [](const TempContent& c) { std::filesystem::remove(c.Root() / "scenes/game.json"); },
         "error: Loading scene 'game' asynchronously failed: building it threw: scenes/game.json: no such "
         "content "
         "file"},
        {"game scene malformed", [](const TempContent& c) { c.Write("scenes/game.json", "{ not json"); },
         "error: Loading scene 'game' asynchronously failed: building it threw: scenes/game.json: unreadable "
         "JSON"},
        {"loader names no scene",
         [](const TempContent& c) { c.Replace("scenes/startup.json", R"("_index": 1)", R"("_index": 7)"); },
         "error: [Loading Screen (Bootstrap_AsyncSceneLoader)] Could not load the game: No scene has the "
         "build "
         "index 7."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempContent broken;
        broken.CopyFrom(RIDGELINE_CONTENT_DIR);
        c.breakIt(broken);
        LogCapture log;
        {
            World run({&store, nullptr, broken.Root()});
            ASSERT_THAT(StartGame(run), ::testing::IsEmpty());
            for (int frame = 0; frame < 3000 && !run.HasQuit(); ++frame) {
                run.Step(kFrame);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            EXPECT_TRUE(run.HasQuit());
            EXPECT_EQ(run.ExitCode(), 1);
        }
        EXPECT_THAT(log.LinesAt("error"), ElementsAre(StartsWith(c.error)));
    }
}

} // namespace
} // namespace rl::test
