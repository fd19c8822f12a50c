// What a load reads on the worker: only the files it needs that the content has not built yet, so
// that a scene loaded again for every level reads its own file and nothing it has already.

#include "engine/assets/template_loading.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "tests/engine/assets/content_test_types.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rl::test {
namespace {

TEST_F(TempContentTest, AWorkerReadsOnlyWhatIsNotLoadedAndTheSceneStillBuildsWhole) {
    folder.Write("wheel.json", R"({"template": {"name": "Wheel"}})");
    folder.Write("car.json", R"({"template": {"name": "Car", "children": [{"template": "wheel.json"}]}})");
    folder.Write("shed.json", R"({"template": {"name": "Shed"}})");
    // Refused as it is built (a hitch without its stage): the wheel it brought goes with it.
    folder.Write("trailer.json", R"({"template": {"name": "Trailer",
        "components": [{"type": "ContentTest.Hitch"}], "children": [{"template": "wheel.json"}]}})");
    folder.Write("garage.json",
                 R"({"scene": {"roots": [{"template": "car.json"}, {"template": "shed.json"}]}})");
    world.RegisterPreparedScene("garage", PrepareSceneFile(content, "garage.json"));
    std::vector<ContentError> errors;

    // Each case starts from what the cases before it loaded.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> read;
    };
    const Case cases[] = {
        {"nothing loaded", [] {}, {"garage.json", "car.json", "shed.json", "wheel.json"}},
        {"after a refused load",
         [&] { EXPECT_EQ(content.LoadTemplate("trailer.json", errors), nullptr); },
         {"garage.json", "car.json", "shed.json", "wheel.json"}},
        // The wheel came with the car: a loaded file's needs are not looked at.
        {"the car loaded",
         [&] { ASSERT_NE(content.LoadTemplate("car.json", errors), nullptr); },
         {"garage.json", "shed.json"}},
        {"the car unloaded, its wheel kept",
         [&] { ASSERT_TRUE(content.UnloadTemplate("car.json")); },
         {"garage.json", "car.json", "shed.json"}},
        // As the game scene is loaded again for every level.
        {"the scene built", [&] { world.LoadScene("garage"); }, {"garage.json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        LoadProgress progress;
        std::vector<std::string> read;
        for (const ParsedContent& file :
             ParseWithDependencies(folder.Root(), "garage.json", *content.LoadedFiles(), progress))
            read.push_back(file.path);
        EXPECT_EQ(read, c.read);
    }

    // Built from a read that skipped the loaded templates, the scene has all of them.
    world.LoadScene("garage");
    Scene& garage = *world.ActiveScene();
    ASSERT_EQ(garage.RootCount(), 2u);
    EXPECT_EQ(garage.Root(0).Name(), "Car");
    ASSERT_EQ(garage.Root(0).ChildCount(), 1u);
    EXPECT_EQ(garage.Root(0).Child(0).Name(), "Wheel");
    EXPECT_EQ(garage.Root(1).Name(), "Shed");
}

} // namespace
} // namespace rl::test
