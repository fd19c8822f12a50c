// MeshRenderers as the headless renderer sees them: one batch per mesh and material, each
// renderer's own copy of a material it changes, parts of a model with the file's materials, the
// sun and environment in force, and objects moved in fixed steps drawn between their last two
// placements without the drawing ever moving them.

#include "engine/core/errors.h"
#include "engine/core/type_builder.h"
#include "engine/render/headless_renderer.h"
#include "engine/render/lighting.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"
#include "tests/support/world_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace rl::test {
namespace {

using ::testing::HasSubstr;

// Builds small scenes of mesh renderers, lights and environments, steps the world and inspects the
// draw list the headless renderer holds for the last frame. The fixture's Renderer() and
// NewMaterial() set a scene up, and DrawnAt() finds an instance again by its x position, so
// objects looked up that way need an x of their own. A change shows in the draw list only after
// another world.Step, hence the rhythm of change, step and check. The material test at the end
// works on plain values without a world.
constexpr double kStep = 1.0 / 60.0;

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1};

// Draw instances carry their colour as a glm::vec4 while materials hold a Color; converting lets
// the tests compare the two exactly.
glm::vec4 Vec(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// Moves its object one metre along +X and turns it 30 degrees right each fixed step, as a
// simulation would.
class StepMover final : public Component {
protected:
    // Starts from the object's current placement rather than a step count, so after a teleport it
    // carries on from the new position.
    void FixedUpdate() override {
        GameObject& object = GetGameObject();
        object.SetLocalPosition(object.LocalPosition() + glm::vec3(1, 0, 0));
        object.SetLocalRotation(object.LocalRotation() * glm::angleAxis(glm::radians(30.0f), kUp));
    }
};

class MeshRendererTest : public WorldTest {
protected:
    static void SetUpTestSuite() { DefineType<StepMover>("MeshRendererTest.StepMover").Base<Component>(); }

    void SetUp() override { renderer = world.FindSystem<HeadlessRenderer>(); }

    // Adds one object with a configured MeshRenderer and returns that component. The pointer is
    // filled inside the Build callback, so it is valid only because the callback has run by the
    // time Build returns.
    MeshRenderer& Renderer(const std::string& name, glm::vec3 position, PrimitiveMesh primitive = {},
                           std::vector<Ref<Material>> materials = {}) {
        MeshRenderer* made = nullptr;
        Build(name, [&](GameObject& object) {
            object.SetLocalPosition(position);
            made = &object.AddComponent<MeshRenderer>([&](MeshRenderer& r) {
                r.SetPrimitive(primitive);
                r.SetMaterials(materials);
            });
        });
        return *made;
    }

    // Returns the asset itself, not a copy, so a later write to its colour reaches the renderers
    // that still share it.
    Material& NewMaterial(const std::string& name, Color color) {
        Material& material = world.CreateAsset<Material>(name);
        material.color = color;
        return material;
    }

    // The instance drawn at x (each test places its objects apart along X) in the last frame.
    const DrawInstance* DrawnAt(float x) const {
        // Column 3 of a glm matrix is the translation, so its x is where the instance was drawn,
        // which may differ from the object's own position between fixed steps. The first match
        // wins.
        for (const DrawBatch& batch : renderer->LastFrame().batches)
            for (const DrawInstance& instance : batch.instances)
                if (std::abs(instance.model[3].x - x) < 1e-4f) return &instance;
        // Null means that nothing was drawn there. A found pointer leads into the last frame's
        // list, so look it up again after each step.
        return nullptr;
    }

    std::size_t Batches() const { return renderer->LastFrame().batches.size(); }

    HeadlessRenderer* renderer = nullptr;
};

TEST_F(MeshRendererTest, ChangingOneRenderersColourLeavesTheOthersThatShareItsMaterial) {
    Material& paint = NewMaterial("paint", kRed);
    MeshRenderer& trap = Renderer("Trap", {-5, 0, 0}, {}, {RefTo(paint)});
    Renderer("Other Trap", {5, 0, 0}, {}, {RefTo(paint)});

    world.Step(kStep);
    EXPECT_EQ(DrawnAt(-5)->color, Vec(kRed));
    EXPECT_EQ(DrawnAt(5)->color, Vec(kRed));

    trap.SetColor(0, kBlue);
    world.Step(kStep);
    EXPECT_EQ(DrawnAt(-5)->color, Vec(kBlue));
    EXPECT_EQ(DrawnAt(5)->color, Vec(kRed)) << "the other trap keeps the shared colour";
    EXPECT_EQ(paint.color, kRed) << "the asset is untouched";
    // The colour travels with each instance and is not part of what separates batches, so the red
    // and the blue trap still go out together.
    EXPECT_EQ(Batches(), 1u) << "a colour of its own does not cost the trap a draw call";

    paint.color = kGreen; // the shared asset, changed for all
    // Writing through MaterialAt changes the trap's own copy. Smoothness belongs to the batch key,
    // so this splits the batch where the colour did not.
    trap.MaterialAt(0).SetFloat("_smoothness", 0.9f);
    world.Step(kStep);
    EXPECT_EQ(DrawnAt(5)->color, Vec(kGreen));
    EXPECT_EQ(DrawnAt(-5)->color, Vec(kBlue)) << "the trap's own copy no longer follows the asset";
    EXPECT_EQ(Batches(), 2u) << "a smoothness of its own is a batch of its own";

    Material& gold = NewMaterial("gold", {1, 0.8f, 0, 1});
    trap.SetMaterials({RefTo(gold)});
    world.Step(kStep);
    EXPECT_EQ(DrawnAt(-5)->color, Vec(gold.color)) << "a new array replaces the trap's own copies";
    EXPECT_EQ(trap.SharedMaterials().size(), 1u);
    // Valid part indices run from 0 to the part count less one, so 1 is already out of range here.
    EXPECT_THROW(trap.MaterialAt(1), ArgumentOutOfRangeError) << "a primitive has one part";
}

TEST_F(MeshRendererTest, RenderersShareABatchPerMeshShapeAndMaterial) {
    Material& paint = NewMaterial("paint", kRed);
    Material& glossy = NewMaterial("glossy", kRed);
    glossy.smoothness = 0.8f;
    const std::vector<Ref<Material>> painted{RefTo(paint)};
    Renderer("Box", {0, 0, 0}, {PrimitiveKind::Box, {1, 1, 1}}, painted);
    Renderer("Long Box", {1, 0, 0}, {PrimitiveKind::Box, {8, 3, 0.5f}}, painted);
    Renderer("Ball", {2, 0, 0}, {PrimitiveKind::Sphere, {1, 1, 1}}, painted);
    Renderer("Big Ball", {3, 0, 0}, {PrimitiveKind::Sphere, {3, 3, 3}}, painted);
    Renderer("Glossy Box", {4, 0, 0}, {PrimitiveKind::Box, {1, 1, 1}}, {RefTo(glossy)});
    // The two capsules differ only in height, yet they do not share a mesh as the boxes and balls
    // do: stretching one capsule to fit the other would distort its round ends.
    Renderer("Capsule", {5, 0, 0}, {PrimitiveKind::Capsule, {1, 2, 1}}, painted);
    Renderer("Taller Capsule", {6, 0, 0}, {PrimitiveKind::Capsule, {1, 3, 1}}, painted);
    // Same mesh and material as the plain boxes; the shadow flag alone puts it in a batch of its
    // own.
    Renderer("Shadowless Box", {7, 0, 0}, {PrimitiveKind::Box, {1, 1, 1}}, painted).SetCastsShadows(false);
    MeshRenderer& hidden = Renderer("Hidden Box", {8, 0, 0}, {PrimitiveKind::Box, {1, 1, 1}}, painted);
    // Two ways of not being drawn are covered: here the whole object is inactive, while the next
    // box only has its renderer component disabled.
    hidden.GetGameObject().SetActive(false);
    Renderer("Off Box", {9, 0, 0}, {PrimitiveKind::Box, {1, 1, 1}}, painted).SetEnabled(false);

    world.Step(kStep);
    // boxes; balls; the glossy box; each capsule proportion; the shadowless box.
    EXPECT_EQ(Batches(), 6u);
    EXPECT_EQ(renderer->DrawCallsLastFrame(), 6u);
    // Ten renderers less two: 2 boxes, 2 balls, 1 glossy box, 2 capsules and 1 shadowless box make
    // 8 instances in 6 batches.
    EXPECT_EQ(renderer->DrawsLastFrame(), 8u) << "the hidden and the disabled box are not drawn";
    EXPECT_EQ(DrawnAt(8), nullptr);
    // The long box is the one box mesh stretched by its size, on top of its object's scale.
    const glm::mat4& stretched = DrawnAt(1)->model;
    // The length of a matrix column is the scale along that axis. The object's own scale is left
    // alone, so the lengths are the primitive's size: 8, 3 and 0.5.
    EXPECT_FLOAT_EQ(glm::length(glm::vec3(stretched[0])), 8.0f);
    EXPECT_FLOAT_EQ(glm::length(glm::vec3(stretched[1])), 3.0f);
    EXPECT_FLOAT_EQ(glm::length(glm::vec3(stretched[2])), 0.5f);

    hidden.GetGameObject().SetActive(true);
    world.Step(kStep);
    EXPECT_EQ(renderer->DrawsLastFrame(), 9u) << "a pooled object drawn again once active";
    // The box that came back joins the existing box batch, so there is one more instance but no
    // new batch.
    EXPECT_EQ(Batches(), 6u);
}

TEST_F(MeshRendererTest, ObjectsMovedInFixedStepsAreDrawnBetweenTheirLastTwoPlacements) {
    MeshRenderer& moving = Renderer("Mover", {0, 0, 0});
    GameObject& object = moving.GetGameObject();
    object.AddComponent<StepMover>();
    // Reads the list afresh on each call, and at(0) throws if nothing was drawn instead of reading
    // past the end.
    const auto drawn = [&] { return renderer->LastFrame().batches.at(0).instances.at(0).model; };
    const auto drawnX = [&] { return drawn()[3].x; };

    // One and a half steps of time run one FixedUpdate and leave half a step over, so the drawn x
    // is 0 + 0.5 * (1 - 0) = 0.5.
    world.Step(kStep * 1.5); // one step (to x = 1, turned 30 degrees) and half of the next
    EXPECT_NEAR(world.Time().interpolation, 0.5, 1e-9);
    EXPECT_NEAR(drawnX(), 0.5f, 1e-4f);
    // Column 2 is the object's +Z axis as drawn, and atan2 of its x and z gives the turn about the
    // vertical: halfway from 0 to 30 degrees is 15.
    const glm::vec3 forward = drawn()[2];
    EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), 15.0f, 1e-3f) << "turned halfway too";
    EXPECT_EQ(object.Position().x, 1.0f) << "drawing never moves the object";
    EXPECT_NEAR(glm::degrees(glm::angle(object.Rotation())), 30.0f, 1e-3f);

    // The leftover time grows from 0.5 to 0.75 of a step, too little for another FixedUpdate.
    world.Step(kStep * 0.25); // no step: three quarters of the way from 0 to 1
    EXPECT_NEAR(drawnX(), 0.75f, 1e-4f);
    // 0.75 left over plus 1 makes 1.75 steps: one runs and 0.75 remains, so the drawn x is 1 +
    // 0.75 * (2 - 1) = 1.75.
    world.Step(kStep); // a step (to 2), still three quarters past it
    EXPECT_NEAR(drawnX(), 1.75f, 1e-4f);

    // A teleport between steps: drawn where it is, not swept across the track.
    object.SetLocalPosition({100, 0, 0});
    // A step of no length runs no FixedUpdate but still draws a frame, with 0.75 still left over.
    // Blending from the last step's start at x = 1 would have given 1 + 0.75 * 99 = 75.25 instead
    // of 100.
    world.Step(kStep * 0.0);
    EXPECT_NEAR(drawnX(), 100.0f, 1e-4f);
    world.Step(kStep); // one step on from the teleport: 100 to 101
    EXPECT_NEAR(drawnX(), 100.75f, 1e-4f);
    EXPECT_EQ(object.Position().x, 101.0f);
}

TEST_F(MeshRendererTest, AModelDrawsEachPartWithItsMaterialOrTheFilesOwn) {
    auto data = std::make_shared<ModelData>();
    for (int part = 0; part < 2; ++part) {
        ModelMesh mesh;
        mesh.vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
        mesh.indices = {0, 1, 2};
        // An index into the materials below, so mesh 0 uses "Body" and mesh 1 uses "Decal".
        mesh.material = part;
        data->meshes.push_back(mesh);
    }
    // The last value of each entry is an index into the images, with -1 for none: "Body" has no
    // picture and "Decal" uses image 0.
    data->materials = {{"Body", {0.2f, 0.3f, 0.4f, 1.0f}, 0.0f, 0.25f, -1},
                       {"Decal", {1, 1, 1, 1}, 0.0f, 1.0f, 0}};
    data->images.push_back({1, 1, {255, 0, 0, 255}});
    Model& model = world.CreateAsset<Model>("models/cone.glb");
    // The data is complete before it is handed over as const; from here on the test reads it
    // through model.Data().
    ImportAccess::SetData(model, std::shared_ptr<const ModelData>(data));

    MeshRenderer* cone = nullptr;
    Build("Cone", [&](GameObject& object) {
        cone = &object.AddComponent<MeshRenderer>([&](MeshRenderer& r) { r.SetModel(RefTo(model)); });
    });
    ASSERT_EQ(cone->PartCount(), 2u);
    world.Step(kStep);
    const std::vector<DrawBatch>& batches = renderer->LastFrame().batches;
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].key.mesh.kind, MeshSource::Kind::Model);
    // Compared by address: the batch points at the model's own mesh rather than a copy, so the
    // model's data must outlive any use of the draw list.
    EXPECT_EQ(batches[0].key.mesh.modelMesh, &model.Data().meshes[0]);
    EXPECT_EQ(batches[0].instances[0].color, glm::vec4(0.2f, 0.3f, 0.4f, 1.0f)) << "the file's colour";
    // Smoothness is one minus the file's roughness: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(batches[0].key.smoothness, 0.75f) << "a roughness of 0.25";
    // A default id as owner stands for no texture.
    EXPECT_EQ(batches[0].key.texture.owner, ObjectId{});
    EXPECT_EQ(batches[1].key.texture.owner, model.Id()) << "the decal's image is the model file's";
    EXPECT_EQ(batches[1].key.texture.image, &model.Data().images[0]);

    Material& paint = NewMaterial("paint", kRed);
    // One material for two parts: part 0 takes it and part 1, which has no entry, falls back to
    // the file's material.
    cone->SetMaterials({RefTo(paint)});
    // Colours the part that was given no material, so the renderer's own copy has to be made from
    // the file's one.
    cone->SetColor(1, kBlue);
    world.Step(kStep);
    ASSERT_EQ(renderer->LastFrame().batches.size(), 2u);
    EXPECT_EQ(renderer->LastFrame().batches[0].instances[0].color, Vec(kRed)) << "part 0: the given material";
    EXPECT_EQ(renderer->LastFrame().batches[1].instances[0].color, Vec(kBlue));
    EXPECT_EQ(renderer->LastFrame().batches[1].key.texture.owner, model.Id())
        << "a copy of the file's material keeps its image";
}

TEST_F(MeshRendererTest, TheLightAndEnvironmentEnabledLastAreTheOnesInForce) {
    // Stepped while the world has no light or environment, to see the defaults before anything
    // overrides them.
    world.Step(kStep);
    EXPECT_FALSE(renderer->LastFrame().sun.present) << "no light, no sun";
    EXPECT_EQ(renderer->LastFrame().ambient,
              glm::vec3(kDefaultAmbientColor.r, kDefaultAmbientColor.g, kDefaultAmbientColor.b));
    EXPECT_EQ(renderer->LastFrame().sky.shader, MaterialShader::Sky);

    DirectionalLight* morning = nullptr;
    DirectionalLight* noon = nullptr;
    RenderEnvironment* start = nullptr;
    Build("Morning", [&](GameObject& o) { morning = &o.AddComponent<DirectionalLight>(); });
    Build("Noon", [&](GameObject& o) {
        // A quarter turn about X carries the forward axis from +Z to -Y, which the direction check
        // below relies on.
        o.SetLocalRotation(glm::quat(glm::radians(glm::vec3(90, 0, 0)))); // straight down
        noon = &o.AddComponent<DirectionalLight>();
        noon->SetIntensity(2.0f);
        noon->SetLightColor({1, 0.5f, 0.25f, 1});
    });
    Build("Start", [&](GameObject& o) { start = &o.AddComponent<RenderEnvironment>(); });
    Material& dusk = NewMaterial("dusk", kRed);
    start->SetSky(RefTo(dusk));
    start->SetFog({true, kBlue, 10.0f, 50.0f});

    world.Step(kStep);
    const FrameDrawList& frame = renderer->LastFrame();
    ASSERT_TRUE(frame.sun.present);
    // Worked out: (1, 0.5, 0.25) times 2 is (2, 1, 0.5). Values above 1 are kept, not clamped.
    EXPECT_EQ(frame.sun.color, glm::vec3(2.0f, 1.0f, 0.5f)) << "the colour times the intensity";
    EXPECT_NEAR(frame.sun.direction.y, -1.0f, 1e-5f) << "the noon sun shines down its object's forward axis";
    EXPECT_TRUE(frame.fog.Enabled);
    EXPECT_EQ(frame.fog.End, 50.0f);
    EXPECT_EQ(frame.sky.color, kRed);

    // Disabling the light in force hands over to the one enabled before it. The morning light was
    // never turned, so it shines along +Z.
    noon->SetEnabled(false);
    world.Step(kStep);
    EXPECT_NEAR(renderer->LastFrame().sun.direction.z, 1.0f, 1e-5f) << "the morning sun again";

    // A copy, taken so that the last check can show that a refused SetFog leaves the earlier fog
    // whole.
    const FogSettings before = start->Fog();
    // The fog must end beyond where it starts, so equal distances are refused, as is the negative
    // start below.
    EXPECT_THROW(start->SetFog({true, kBlue, 50.0f, 50.0f}), ArgumentError);
    EXPECT_THROW(start->SetFog({true, kBlue, -1.0f, 50.0f}), ArgumentError);
    EXPECT_EQ(start->Fog(), before);
}

TEST(MaterialTest, PropertiesByNameAreTheDesignerFieldsAndNoOthers) {
    MaterialValues values;
    // Setting by name writes the same field that code reads as a member, which the checks below
    // compare.
    values.SetFloat("_smoothness", 0.7f);
    values.SetColor("_horizonColor", kRed);
    values.SetColor("_emission", kGreen);
    EXPECT_EQ(values.smoothness, 0.7f);
    EXPECT_EQ(values.horizonColor, kRed);
    EXPECT_EQ(values.GetColor("_emission"), kGreen);
    // Not set above, so this is the default tiling.
    EXPECT_EQ(values.GetFloat("_tiling"), 1.0f);
    try {
        // Misspelt on purpose: an unknown name must throw rather than be ignored, and the message
        // lists the float properties that do exist.
        values.SetFloat("_smothness", 1.0f);
        ADD_FAILURE() << "set a property that is not there";
    } catch (const ArgumentError& e) {
        EXPECT_THAT(e.what(), HasSubstr("no float property \"_smothness\""));
        EXPECT_THAT(e.what(), HasSubstr("_smoothness, _tiling"));
    }
    EXPECT_THROW(values.GetColor("_smoothness"), ArgumentError) << "a float is not a colour";
}

} // namespace
} // namespace rl::test
