// Renderers, materials, lights and environments as designer data: what a file says is what is
// drawn, and a size, fog or property that cannot be drawn is an error naming the file and field.

#include "engine/assets/content.h"
#include "engine/assets/template.h"
#include "engine/headless_systems.h"
#include "engine/render/headless_renderer.h"
#include "engine/render/lighting.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "tests/support/temp_content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;

// A world whose content root is a temporary folder: each test writes its JSON there, loads it
// through the world's content and looks at the result or the errors.
class RenderContentTest : public ::testing::Test {
protected:
    // The systems go in before the scene is loaded, so the renderer the first test looks up is
    // there from the start.
    RenderContentTest() {
        RegisterHeadlessSystems(world);
        world.RegisterScene("test", [](Scene&) {});
        world.LoadScene("test");
    }

    // The order of these members matters: the world is given the store's address and the folder's
    // root, so both are built before it and destroyed after it.
    TempContent folder;
    MemoryKeyValueStore store;
    World world{{&store, nullptr, folder.Root()}};
};

// Follows values from JSON to the drawn frame: the files are written first, since the template
// names the materials by path, then the template is loaded, instantiated and stepped once to
// produce a frame.
TEST_F(RenderContentTest, AStageFromDesignerDataIsDrawnAsItSays) {
    folder.Write("materials/crate.json", R"({"asset": "Material", "fields": {"_color": "#FF8000",
        "_smoothness": 0.6, "_emission": [0.1, 0, 0, 1]}})");
    folder.Write("materials/sky.json", R"({"asset": "Material", "fields": {"_shader": "Sky",
        "_topColor": "#102040", "_horizonColor": "#C0D0E0"}})");
    folder.Write("templates/stage.json", R"({"template": {"name": "Stage", "children": [
        {"name": "Crate", "position": [0, 0.5, 4], "components": [{"type": "MeshRenderer", "fields": {
            "_primitive": {"Kind": "Torus", "Size": [2, 0.5, 2]}, "_materials": [{"asset": "materials/crate.json"}],
            "_castShadows": false}}]},
        {"name": "Sun", "rotation": {"euler": [90, 0, 0]}, "components": [{"type": "DirectionalLight",
            "fields": {"_intensity": 0.5, "_shadowColor": "#203040"}}]},
        {"name": "Environment", "components": [{"type": "RenderEnvironment", "fields": {
            "_ambientColor": "#404040", "_sky": {"asset": "materials/sky.json"},
            "_fog": {"Enabled": true, "Color": "#FFFFFF", "Start": 20, "End": 90}}}]}]}})");
    std::vector<ContentError> errors;
    Template* stage = world.GetContent().LoadTemplate("templates/stage.json", errors);
    ASSERT_NE(stage, nullptr) << ::testing::PrintToString(errors);
    stage->Instantiate(world, *world.ActiveScene());
    world.Step(1.0 / 60.0);

    const FrameDrawList& frame = world.FindSystem<HeadlessRenderer>()->LastFrame();
    // The crate has the only MeshRenderer; the sun, sky and fog reach the frame through fields of
    // their own.
    ASSERT_EQ(frame.batches.size(), 1u);
    const DrawBatch& crate = frame.batches[0];
    EXPECT_EQ(crate.key.mesh.primitive, PrimitiveKind::Torus);
    // The size [2, 0.5, 2] is divided by its outer diameter of 2, and the object's matrix carries
    // the rest.
    EXPECT_EQ(crate.key.mesh.shapeSize, glm::vec3(1.0f, 0.25f, 1.0f)) << "a torus a quarter as thick as wide";
    EXPECT_FLOAT_EQ(crate.key.smoothness, 0.6f);
    EXPECT_FALSE(crate.key.castsShadows);
    // The hex pair 80 is 128 of 255, about 0.502, not exactly a half.
    EXPECT_EQ(crate.instances[0].color, glm::vec4(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    // The file's fourth emission component is 1, but the instance holds 0 there.
    EXPECT_EQ(crate.instances[0].emission, glm::vec4(0.1f, 0, 0, 0));
    // Column 3 of a glm matrix is the translation, here the crate's position.
    EXPECT_EQ(crate.instances[0].model[3], glm::vec4(0, 0.5f, 4, 1));
    // The light's intensity of 0.5 is already multiplied into its colour.
    EXPECT_FLOAT_EQ(frame.sun.color.r, 0.5f);
    // Turning 90 degrees about x points the light straight down; the tolerance covers the rounding
    // of the rotation.
    EXPECT_NEAR(frame.sun.direction.y, -1.0f, 1e-5f);
    EXPECT_EQ(frame.sun.shadowColor, glm::vec3(0x20, 0x30, 0x40) / 255.0f);
    EXPECT_EQ(frame.ambient, glm::vec3(0x40) / 255.0f);
    EXPECT_EQ(frame.fog, (FogSettings{true, {1, 1, 1, 1}, 20, 90}));
    EXPECT_EQ(frame.sky.shader, MaterialShader::Sky);
    EXPECT_EQ(frame.sky.topColor, (Color{0x10 / 255.0f, 0x20 / 255.0f, 0x40 / 255.0f, 1}));
}

// Each row is one component with one mistake, paired with the whole error expected: file, JSON
// path and message. The path stops at the member at fault, so a bad Size is told apart from a bad
// Kind. The row with Start -5 never sets Enabled, yet its fog is still checked.
TEST_F(RenderContentTest, WhatCannotBeDrawnIsAnErrorNamingTheFileAndField) {
    const struct {
        const char* what;
        const char* fields;
        ContentError expected;
    } cases[] = {
        {"a flat box",
         R"({"type": "MeshRenderer", "fields": {"_primitive": {"Kind": "Box", "Size": [1, 0, 1]}}})",
         {"bad.json", "/template/components/0/fields/_primitive/Size",
          "expected a size a Box can have (each side of the size must be above 0 (metres)), found [1, 0, "
          "1]"}},
        {"a squat capsule",
         R"({"type": "MeshRenderer", "fields": {"_primitive": {"Kind": "Capsule", "Size": [2, 1, 2]}}})",
         {"bad.json", "/template/components/0/fields/_primitive/Size",
          "expected a size a Capsule can have (a capsule's height (y) must be at least its diameter (x)), "
          "found "
          "[2, 1, 2]"}},
        {"an unknown kind",
         R"({"type": "MeshRenderer", "fields": {"_primitive": {"Kind": "Cone"}}})",
         {"bad.json", "/template/components/0/fields/_primitive/Kind",
          "expected a PrimitiveKind (Box, Sphere, Cylinder, Capsule, Ramp, Wedge, Torus), found the unknown "
          "name "
          "\"Cone\""}},
        {"fog ending before it starts",
         R"({"type": "RenderEnvironment", "fields": {"_fog": {"Enabled": true, "Start": 50, "End": 20}}})",
         {"bad.json", "/template/components/0/fields/_fog/End",
          "expected the metres where the fog is whole, past its Start (50), found 20"}},
        {"fog starting behind the camera",
         R"({"type": "RenderEnvironment", "fields": {"_fog": {"Start": -5}}})",
         {"bad.json", "/template/components/0/fields/_fog/Start",
          "expected the metres from the camera where the fog starts, 0 or more, found -5"}},
        {"a misspelt fog member",
         R"({"type": "RenderEnvironment", "fields": {"_fog": {"Enabeld": true}}})",
         {"bad.json", "/template/components/0/fields/_fog/Enabeld",
          "expected a member of FogSettings (Enabled, Color, Start, End), found the unknown key "
          "\"Enabeld\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same file is overwritten for each row, so a result remembered from the row before
        // would show up as the wrong error. The component is the first in its list, hence
        // "components/0" in the paths.
        folder.Write("bad.json", std::string(R"({"template": {"components": [)") + c.fields + "]}}");
        // A fresh list for each row, because ElementsAre demands exactly one error and leftovers
        // would break the match.
        std::vector<ContentError> errors;
        EXPECT_EQ(world.GetContent().LoadTemplate("bad.json", errors), nullptr);
        EXPECT_THAT(errors, ElementsAre(c.expected));
    }

    // An asset file has no template around it, so the path of its misspelt field starts at
    // "/fields".
    folder.Write("materials/typo.json", R"({"asset": "Material", "fields": {"_smothness": 0.5}})");
    std::vector<ContentError> errors;
    EXPECT_EQ(world.GetContent().LoadAsset("materials/typo.json", errors), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].jsonPath, "/fields/_smothness");
}

} // namespace
} // namespace rl::test
