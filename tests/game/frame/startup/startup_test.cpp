// The game's start: the start-up scene's loading screen preloads the level and hands over to the
// game scene, read from the game's own content files.

#include "engine/assets/template.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "game/frame/di.h"
#include "game/frame/root_dependency_container.h"
#include "game/frame/startup/bootstrap_async_scene_loader.h"
#include "game/frame/startup/game_scenes.h"
#include "game/levels/level_progress.h"
#include "game/levels/level_template_cache.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace rl::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class StartupTest : public ::testing::Test {
protected:
    void Start() {
        world = std::make_unique<World>(WorldServices{&store, nullptr, content.Root()});
        RegisterGameScenes(*world);
        world->LoadScene(kStartupScene);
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
    EXPECT_TRUE(Global<LevelTemplateCache>()->Holds({"templates/levels/level_02.json"}));
    EXPECT_EQ(Global<INextLevelIndexProvider>()->NextLevelIndex(), 4);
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

TEST_F(StartupTest, ALevelThatDoesNotLoadIsRetriedThenReportedAndTheGameWaits) {
    content.CopyFrom(RIDGELINE_CONTENT_DIR);
    content.Write("templates/levels/level_01.json", "{ not json");
    LogCapture log;
    Start();
    ASSERT_TRUE(RunUntil([&] { return loader->Failed(); }));
    EXPECT_THAT(loader->Status(), ::testing::StartsWith("Could not load the first level: "));
    EXPECT_TRUE(log.Contains("(attempt 1 of 3)"));
    EXPECT_TRUE(log.Contains("(attempt 3 of 3)"));
    world->Step(kFrame);
    EXPECT_EQ(world->ActiveScene()->Name(), kStartupScene);
}

} // namespace
} // namespace rl::test
