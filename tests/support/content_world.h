#pragma once
// A world over a content folder of the test's own, with one empty scene loaded, for tests that
// write a template and copy it into the scene as designer data would.

#include "engine/assets/content.h"
#include "engine/assets/template.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "tests/support/temp_content.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace rl::test {

class ContentWorld {
public:
    ContentWorld() {
        // Long frames here stand for many short ones; a long fixed step keeps the catch-up limit,
        // which would drop most of such a frame's game time, out of these cases.
        world.Time().fixedDeltaTime = 1.0;
        world.RegisterScene("test", [](Scene&) {});
        world.LoadScene("test");
    }

    // The template file written at `path`, copied into the scene; throws with its first error
    // when it does not load.
    GameObject& Instantiate(const std::string& path, const std::string& json) {
        content.Write(path, json);
        std::vector<ContentError> errors;
        Template* loaded = world.GetContent().LoadTemplate(path, errors);
        if (!loaded)
            throw std::logic_error(errors.empty() ? path + " does not load" : errors.front().ToString());
        return loaded->Instantiate(world, *world.ActiveScene());
    }

    // The load errors of a template "templates/part.json" of one object with `components` (a
    // JSON list's items); EXPECTs that it does not load.
    std::vector<ContentError> PartErrors(const std::string& components) {
        content.Write(kPartPath,
                      std::string(R"({"template": {"name": "Part", "components": [)") + components + "]}}");
        std::vector<ContentError> errors;
        EXPECT_EQ(world.GetContent().LoadTemplate(kPartPath, errors), nullptr);
        return errors;
    }
    static constexpr const char* kPartPath = "templates/part.json";

    TempContent content;
    MemoryKeyValueStore store;
    World world{{&store, nullptr, content.Root()}};
};

} // namespace rl::test
