// The game's start: the start-up scene's loading screen preloads the level and hands over to the
// game scene, read from the game's own content files.

#include "engine/assets/template.h"
#include "engine/core/async_load.h"
#include "engine/headless_systems.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/ui/localized_text.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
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
#include "game/levels/level_track.h"
#include "game/persistence/file_model_serializer.h"
#include "game/store/i_car_skin_storage.h"
#include "game/vehicles/car_switch.h"
#include "game/vehicles/i_composite_rigidbody.h"
#include "platform/locales.h"
#include "tests/support/gate.h"
#include "tests/support/log_capture.h"
#include "tests/support/scripted_input.h"
#include "tests/support/temp_content.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

constexpr double kFrame = 1.0 / 60.0;

class StartupTest : public ::testing::Test {
protected:
    // `addSystems` gives the world its engine systems before the game starts (none by default).
    void Start(const std::function<void(World&)>& addSystems = {}) { StartFrom(content.Root(), addSystems); }
    void StartFrom(const std::filesystem::path& root, const std::function<void(World&)>& addSystems) {
        world = std::make_unique<World>(WorldServices{&store, nullptr, root});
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

    // The one component of type T whose object is named `name`; null when none or several.
    template <class T>
    Ref<T> Find(const std::string& name) const {
        std::vector<Component*> found;
        world->FindObjectsOfType(TypeOf<T>(), found);
        std::erase_if(found, [&](Component* c) { return c->GetGameObject().Name() != name; });
        return found.size() == 1 ? RefTo(*static_cast<T*>(found[0])) : Ref<T>();
    }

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
    store.SetInt("NextLevelIndex", 4); // plays the fifth template of twelve
    LogCapture log;
    Start([](World& w) { RegisterHeadlessSystems(w); }); // the locales, for the status lines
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
    EXPECT_TRUE(Global<LevelTemplateCache>()->Holds({"templates/levels/level_05.json"}));
    EXPECT_EQ(Global<INextLevelIndexProvider>()->NextLevelIndex(), 4);
}

// The loading screen's bar and status line over a load whose first phase is held on the loader's
// worker: the fill is the bar's value, the line is the phase's message from the string table with
// its percent, and the scene load held at its end reads 100% before the scene comes in. A
// LocalizedText named for the line is switched off, so that its own key does not word it over.
TEST_F(StartupTest, TheLoadingScreensBarAndStatusLineFollowEachPhase) {
    struct Edit {
        const char* from;
        const char* to;
    };
    struct Case {
        const char* name;
        std::vector<Edit> startup; // to the start-up scene
    };
    const Case cases[] = {
        {"a Text", {}},
        {"a LocalizedText",
         {{R"("_progressText": {"ref": "status"})", R"("_progressText": {"ref": "status words"})"},
          {R"("_anchoredPosition": [0, 60], "_sizeDelta": [800, 40]}},)",
           R"("_anchoredPosition": [0, 60], "_sizeDelta": [800, 40]}},
              {"type": "LocalizedText", "id": "status words", "fields": {"_key": "ui.loading.title"}},)"}}},
    };
    // A line shown as its phase (1 the first level, 2 the scene; 0 none) and percent.
    const auto phaseOf = [](std::string_view shown) -> std::pair<int, int> {
        const std::string_view messages[] = {"Preloading the ridge ", "Loading scene "};
        for (int phase = 1; phase <= 2; ++phase) {
            const std::string_view message = messages[phase - 1];
            if (!shown.starts_with(message)) continue;
            int percent = -1;
            const auto [end, error] = std::from_chars(shown.data() + message.size(), shown.end(), percent);
            if (error == std::errc() && std::string_view(end, shown.end()) == "%...") return {phase, percent};
        }
        return {0, 0};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        TempContent startup;
        startup.CopyFrom(RIDGELINE_CONTENT_DIR);
        startup.Replace("locales/en.strings", R"("Loading first level")", R"("Preloading the ridge")");
        for (const Edit& edit : c.startup)
            startup.Replace("scenes/startup.json", edit.from, edit.to);
        Gate release;
        LoadHandle<int> hold;
        LogCapture log;
        StartFrom(startup.Root(), [&](World& w) {
            RegisterHeadlessSystems(w);
            w.FindSystem<ILocales>()->WaitUntilReady();
            hold = w.Loader().Load("test:hold", [&] { return release.WaitOpen() ? 0 : 1; });
        });
        const Ref<ui::Slider> fill = Find<ui::Slider>("Progress Bar");
        const Ref<ui::Text> status = Find<ui::Text>("Status");
        ASSERT_TRUE(fill && status);
        if (!c.startup.empty()) {
            EXPECT_FALSE(Find<ui::LocalizedText>("Status")->Enabled());
        }
        std::vector<std::string> lines; // each as it first shows
        auto record = [&] {
            if (!loader) return;
            EXPECT_FLOAT_EQ(fill->NormalizedValue(), loader->ShownProgress());
            EXPECT_EQ(status->GetText(), loader->Status());
            if (lines.empty() || lines.back() != status->GetText()) lines.push_back(status->GetText());
        };
        for (int frame = 0; frame < 3; ++frame) {
            world->Step(kFrame);
            record();
        }
        EXPECT_EQ(status->GetText(), "Preloading the ridge 0%...") << "held on the worker";
        EXPECT_EQ(fill->NormalizedValue(), 0.0f);
        release.Open();
        ASSERT_TRUE(RunUntil([&] {
            record();
            return InGame();
        }));
        // In order of phase, each phase's percent rising.
        int phase = 0, percent = 0;
        for (const std::string& shown : lines) {
            SCOPED_TRACE(shown);
            const auto [next, nextPercent] = phaseOf(shown);
            ASSERT_NE(next, 0);
            EXPECT_GE(next, phase);
            if (next == phase) {
                EXPECT_GE(nextPercent, percent);
            }
            phase = next;
            percent = nextPercent;
        }
        // The scene comes in in the frame that says so, which takes the loading screen with it.
        EXPECT_EQ(lines.back(), "Loading scene 100%...");
        std::vector<std::string> loaderLines = log.Lines();
        std::erase_if(loaderLines,
                      [](const std::string& l) { return l.find("(Bootstrap_AsyncSceneLoader)") == l.npos; });
        ASSERT_FALSE(loaderLines.empty());
        EXPECT_EQ(loaderLines.back(),
                  "info: [Loading Screen (Bootstrap_AsyncSceneLoader)] Activating scene...\n");
        hold.Release();
        world.reset();
    }
}

// The loading screen's text and bar are the start-up scene's to give: one missing, or of another
// kind, is an error naming the file and the field, and the game does not start.
TEST(StartupSceneTest, ALoadingScreenWithoutItsTextOrBarDoesNotLoad) {
    constexpr const char* kLoader = "scenes/startup.json: /scene/roots/1/components/1/fields/";
    struct Case {
        const char* from;
        const char* to;
        std::string error;
    };
    const Case cases[] = {
        {R"("_progressText": {"ref": "status"},)", "",
         std::string(kLoader) +
             "_progressText: expected a Text or a LocalizedText for the status line, found none"},
        {R"("_progressText": {"ref": "status"})", R"("_progressText": {"ref": "bar"})",
         std::string(kLoader) + "_progressText: expected a Text or a LocalizedText for the status line, "
                                "found Progress Bar (Slider)"},
        {R"(,
              "_progressFill": {"ref": "bar"})",
         "", std::string(kLoader) + "_progressFill: expected a Slider for the progress bar, found none"},
        {R"("_progressFill": {"ref": "bar"})", R"("_progressFill": null)",
         std::string(kLoader) + "_progressFill: expected a Slider for the progress bar, found none"},
        {R"("_progressFill": {"ref": "bar"})", R"("_progressFill": {"ref": "status"})",
         std::string(kLoader) + "_progressFill: expected a reference to a Slider, found \"status\", a Text"},
    };
    MemoryKeyValueStore store;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        TempContent content;
        content.CopyFrom(RIDGELINE_CONTENT_DIR);
        content.Replace("scenes/startup.json", c.from, c.to);
        World world({&store, nullptr, content.Root()});
        std::vector<std::string> errors;
        for (const ContentError& error : StartGame(world))
            errors.push_back(error.ToString());
        EXPECT_THAT(errors, ElementsAre(c.error));
    }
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
        {0, "Level 1 plays templates/levels/level_01.json", 0},
        {1, "Level 2 plays templates/levels/level_02.json", 0},
        {kMax - 1, "Level 2147483647 plays templates/levels/level_07.json", 0},
        {kMax, "Level 2147483648 plays templates/levels/level_08.json", 0},
        {-1, "Level 1 plays templates/levels/level_01.json", 1},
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

// The game scene as the game starts it, on the physics, driven by the keys: a level on one slot
// (the third) is copied under slot 0 with the first vehicle type at its start, the
// other slots are off and empty; the vehicle stands still until the tap, which moves the game flow
// from its start to gameplay; then it drives, and the switch key makes it the next type the player
// owns. The level ends by loading the scene again.
TEST_F(StartupTest, TheGameScenesVehicleWaitsForTheTapDrivesOnTheKeysAndTheLevelReloads) {
    content.CopyFrom(RIDGELINE_CONTENT_DIR);
    store.SetInt("NextLevelIndex", 2);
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
    EXPECT_EQ(level->LoadedLevelIndex(), 2);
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
    ASSERT_NE(level->GetLevelTrack(0), nullptr);
    EXPECT_NEAR(start.z, level->GetLevelTrack(0)->PlayerOrigin().Position().z, 0.5f)
        << "at the track's start";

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

    // The truck and the big wheels, earned after level 2, are owned: the key cycles them, and a
    // type owned later joins the cycle, once per press.
    input->Hold(0.0f, 0.0f);
    input->SetButton(InputButton::NextVehicle, true, true);
    world->Step(kFrame);
    EXPECT_EQ(slot.ActiveCarIndex(), 1);
    input->SetButton(InputButton::NextVehicle, false, false);
    world->Step(kFrame);
    Ref<ICarSkinStorage> storage = Global<ICarSkinStorage>();
    ASSERT_TRUE(storage);
    storage->MakeOwned(&slot.Configs()[2]);
    input->SetButton(InputButton::NextVehicle, true, true);
    world->Step(kFrame);
    EXPECT_EQ(slot.ActiveCarIndex(), 2);
    input->SetButton(InputButton::NextVehicle, true, false);
    for (int frame = 0; frame < 5; ++frame)
        world->Step(kFrame);
    EXPECT_EQ(slot.ActiveCarIndex(), 2) << "a key held down is one press";

    level->Reload();
    world->Step(kFrame);
    world->Step(kFrame);
    EXPECT_FALSE(level) << "the scene was loaded again";
    found.clear();
    world->FindObjectsOfType(TypeOf<LevelLoader>(), found);
    ASSERT_EQ(found.size(), 1u);
    auto& again = static_cast<LevelLoader&>(*found[0]);
    EXPECT_EQ(again.LoadedLevelIndex(), 2) << "the same level: nothing was passed";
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
    content.Write("templates/levels/level_01.json", "{ not json");
    LogCapture log;
    Start();
    ASSERT_TRUE(RunUntil([&] { return world->HasQuit(); }));
    EXPECT_EQ(world->ExitCode(), 1);
    EXPECT_TRUE(log.Contains("warning: [Loading Screen (Bootstrap_AsyncSceneLoader)] Level template "
                             "templates/levels/level_01.json did not load (attempt 1 of 3; trying again)"));
    EXPECT_TRUE(log.Contains("(attempt 2 of 3; trying again)"));
    EXPECT_THAT(log.LinesAt("error"),
                ElementsAre(StartsWith("error: [Loading Screen (Bootstrap_AsyncSceneLoader)] "
                                       "Could not load the first level (3 attempts): "
                                       "templates/levels/level_01.json: unreadable JSON")));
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
