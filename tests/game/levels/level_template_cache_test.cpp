// The level template cache: shared loads, waiting, release, and failed loads that retry.

#include "engine/assets/template.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "game/levels/level_template_cache.h"
#include "tests/support/argument_errors.h"
#include "tests/support/temp_content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rl::test {
namespace {

// Runs the level template cache against real template files in a temporary folder, inside a world
// whose startup scene holds the cache component. Requests go in through LoadAsync or Get, Holds
// shows what the cache remembers, and comparing addresses tells a shared template from a second
// one. The files have to be written before a test asks for them, and one test replaces a broken
// file to see it loaded again.
constexpr const char* kLevel = R"({"template": {"name": "Canyon", "children": [{"name": "Finish"}]}})";

class LevelTemplateCacheTest : public ::testing::Test {
protected:
    LevelTemplateCacheTest() {
        content.Write("templates/canyon.json", kLevel);
        // Well-formed JSON that fails only because of its unknown component type, whose name the
        // error has to carry.
        content.Write("templates/broken.json",
                      R"({"template": {"name": "Broken", "components": [{"type": "NoSuchType"}]}})");
        world = std::make_unique<World>(WorldServices{&store, nullptr, content.Root()});
        world->RegisterScene("startup", [this](Scene& scene) {
            // The scene owns the component. This pointer is null until LoadScene runs the
            // callback, and is good only while that scene lives.
            cache = &scene.CreateGameObject("Cache").AddComponent<LevelTemplateCache>();
        });
        world->LoadScene("startup");
    }

    // The content folder and the store are declared before the world, so they are destroyed after
    // it; the world is given a pointer to the store and the folder's path.
    TempContent content;
    MemoryKeyValueStore store;
    std::unique_ptr<World> world;
    LevelTemplateCache* cache = nullptr;
    const AssetReference canyon{"templates/canyon.json"};
};

TEST_F(LevelTemplateCacheTest, TwoRequestsShareOneLoadAndLaterGetsRememberTheTemplate) {
    TemplateLoad first = cache->LoadAsync(canyon);
    // A separate reference with an equal path must find the same load, so requests are matched by
    // path and not by reference object.
    TemplateLoad second = cache->LoadAsync(AssetReference{canyon.path});
    // Nothing has waited for the two requests yet. Get completes the load they share, so both are
    // done once it returns.
    const Template& loaded = cache->Get(canyon);
    EXPECT_TRUE(first.IsDone());
    EXPECT_TRUE(second.IsDone());
    EXPECT_EQ(first.Result(), &loaded);
    EXPECT_EQ(second.Result(), &loaded);
    EXPECT_EQ(loaded.PrototypeRoot().Name(), "Canyon");
    EXPECT_EQ(&cache->Get(canyon), &loaded);
}

TEST_F(LevelTemplateCacheTest, GetLoadsANewTemplateAndWaitsForIt) {
    EXPECT_FALSE(cache->Holds(canyon));
    // No LoadAsync came before, so Get has to start the load itself. The one child is "Finish".
    EXPECT_EQ(cache->Get(canyon).PrototypeRoot().ChildCount(), 1u);
    EXPECT_TRUE(cache->Holds(canyon));
}

TEST_F(LevelTemplateCacheTest, ReleaseForgetsTheLoadAndTheNextGetLoadsAgain) {
    cache->Release(canyon); // not held: nothing happens
    const Template& loaded = cache->Get(canyon);
    cache->Release(canyon);
    EXPECT_FALSE(cache->Holds(canyon));
    EXPECT_EQ(&cache->Get(canyon), &loaded); // the world's content still has it built
    EXPECT_TRUE(cache->Holds(canyon));
}

TEST_F(LevelTemplateCacheTest, AFailedLoadSaysWhyAndIsTriedAgainNextTime) {
    const AssetReference broken{"templates/broken.json"};
    try {
        cache->Get(broken);
        FAIL() << "expected a TemplateLoadError";
    } catch (const TemplateLoadError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("templates/broken.json could not be loaded"));
        EXPECT_THAT(e.what(), ::testing::HasSubstr("NoSuchType"));
    }
    // A failed load is not kept. Otherwise the next Get would meet the old failure and never read
    // the mended file.
    EXPECT_FALSE(cache->Holds(broken));
    // Same path, now with valid content: the name "Canyon" below proves that the file was read
    // again.
    content.Write("templates/broken.json", kLevel);
    EXPECT_EQ(cache->Get(broken).PrototypeRoot().Name(), "Canyon");
}

TEST_F(LevelTemplateCacheTest, AnEmptyReferenceIsRefused) {
    EXPECT_EQ(NullArgumentName([&] { cache->LoadAsync({}); }), "assetReference");
    EXPECT_EQ(NullArgumentName([&] { cache->Get({}); }), "assetReference");
    EXPECT_EQ(NullArgumentName([&] { cache->Release({}); }), "assetReference");
}

} // namespace
} // namespace rl::test
