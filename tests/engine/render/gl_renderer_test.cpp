// The OpenGL renderer in a real window (under Xvfb in CI; skipped without a display): pictures of
// known scenes checked where things must be (sky at the top, the lit object at the centre, its
// shadow beside it), with OpenGL 3.3 and OpenGL ES 3.0 and at a render scale below 1; each
// renderer's own colour; objects drawn between their last two fixed steps; billboards; instancing
// and what the GPU keeps.

#include "engine/core/type_builder.h"
#include "engine/particles/particle_system.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/lighting.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/windowed_systems.h"
#include "tests/game/frame/entities/designer_field.h"
#include "tests/support/component_resources.h"
#include "tests/support/test_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <vector>

namespace rl::test {
namespace {

// Tests pass whole or fractional multiples of this to World::Step to choose how many fixed steps
// run before the picture is drawn.
constexpr double kStep = 1.0 / 60.0;
constexpr Color kRed{0.9f, 0.15f, 0.1f, 1.0f};
constexpr Color kBlue{0.1f, 0.2f, 0.95f, 1.0f};

// Channels run from 0 to 1. Brightness is their plain mean, with no weighting for the eye, which
// is enough to compare patches of similar hue.
struct Rgb {
    float r = 0, g = 0, b = 0;
    float Brightness() const { return (r + g + b) / 3.0f; }
};

// The average colour of a square of pixels around (x, y), 0..1.
Rgb Around(const ImageData& image, int x, int y, int half = 2) {
    // Averaging keeps one odd pixel at an edge from deciding a test: the default half of 2 gives 5
    // x 5 = 25 samples. A half below 0 would leave count at 0 and nothing to divide by.
    Rgb sum;
    int count = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            // Near a border the outermost pixels are counted again instead of being dropped, so
            // the number of samples stays the same and no read leaves the image.
            const int px = std::clamp(x + dx, 0, image.width - 1),
                      py = std::clamp(y + dy, 0, image.height - 1);
            const std::array<uint8_t, 4> pixel = image.PixelAt(px, py);
            sum.r += pixel[0] / 255.0f;
            sum.g += pixel[1] / 255.0f;
            sum.b += pixel[2] / 255.0f;
            ++count;
        }
    return {sum.r / count, sum.g / count, sum.b / count};
}

std::string Describe(const Rgb& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Moves its object by `step` each fixed step, as a simulation would.
class GlStepMover final : public Component {
public:
    glm::vec3 step{4.0f, 0.0f, 0.0f};

protected:
    // The move is per fixed step and does not scale with time, so the distance covered is exactly
    // the number of steps times `step`.
    void FixedUpdate() override { GetGameObject().SetLocalPosition(GetGameObject().LocalPosition() + step); }
};

// One way of running the whole suite. The name becomes part of each test's name, so it must hold
// only letters, digits and underscores.
struct Config {
    const char* name;
    bool gles;
    float renderScale;
};

// GoogleTest finds this by argument lookup and uses it in its messages; without it a Config would
// be printed as raw bytes.
void PrintTo(const Config& config, std::ostream* out) {
    *out << config.name;
}

// Each test gets a fresh world and renderer. Tests usually call BuildStage, add their objects,
// take a picture with Capture and read colours with At, which projects through `view`; that copy
// must match what the renderer was last given.
class GlRendererTest : public ::testing::TestWithParam<Config> {
protected:
    // Registration takes no world and is done once for the suite, before a test adds the
    // component.
    static void SetUpTestSuite() { DefineType<GlStepMover>("GlRendererTest.StepMover").Base<Component>(); }

    void SetUp() override {
        std::string error;
        renderer = OpenTestWindow(world, GetParam().gles, error);
        // A skip in SetUp also skips the test body, so the bodies may use `renderer` without
        // checking it for null.
        if (!renderer) GTEST_SKIP() << "no window to draw in: " << error;
        renderer->SetRenderScale(GetParam().renderScale);
        // 2.5 m up and 7 m back, looking down at the middle of a 1.5 m box at the origin.
        view.pose.position = {0.0f, 2.5f, -7.0f};
        // The eye is at 2.5 and the box's middle at 0.75, a drop of 1.75 over 7 m, so the pitch is
        // about 14 degrees. This puts the box's middle at the centre of the picture, where the
        // first test samples it.
        const glm::quat pitch = glm::angleAxis(std::atan2(1.75f, 7.0f), kRight);
        view.pose.rotation = {pitch.x, pitch.y, pitch.z, pitch.w};
        renderer->SetCameraView(view);
    }

    Material& NewMaterial(const std::string& name, Color color) {
        Material& material = world.CreateAsset<Material>(name);
        material.color = color;
        return material;
    }

    MeshRenderer& Add(const std::string& name, glm::vec3 position, PrimitiveMesh mesh, Material& material,
                      bool casts = true) {
        // Filled in by the builder below, which has to run before CreateHierarchy returns for the
        // dereference at the end to be valid. The component belongs to the world, not to the
        // caller.
        MeshRenderer* made = nullptr;
        world.CreateHierarchy(*world.ActiveScene(), name, [&](GameObject& object) {
            object.SetLocalPosition(position);
            made = &object.AddComponent<MeshRenderer>([&](MeshRenderer& r) {
                r.SetPrimitive(mesh);
                r.SetMaterials({RefTo(material)});
                r.SetCastsShadows(casts);
            });
        });
        return *made;
    }

    // Grey ground; the sun from the front left and above, so the box's shadow falls behind it to
    // the right; a blue sky.
    void BuildStage() {
        // The box is 1 m high and centred at -0.5, so its top is the plane y = 0 on which the
        // other objects stand. It casts no shadow of its own.
        Add("Ground", {0, -0.5f, 0}, {PrimitiveKind::Box, {100, 1, 100}},
            NewMaterial("ground", {0.7f, 0.7f, 0.7f, 1}), false);
        world.CreateHierarchy(*world.ActiveScene(), "Sun", [&](GameObject& object) {
            // Pitch and yaw of 45 degrees send the light along (0.5, -0.71, 0.5). The top of a 1.5
            // m box is therefore shadowed about 1.06 m further along both +X and +Z.
            object.SetLocalRotation(glm::quat(glm::radians(glm::vec3(45, 45, 0))));
            sun = &object.AddComponent<DirectionalLight>([](DirectionalLight& light) {
                light.SetShadowColor({0, 0, 0, 1});
            });
        });
        Material& sky = world.CreateAsset<Material>("sky");
        sky.shader = MaterialShader::Sky;
        sky.topColor = {0.1f, 0.3f, 0.9f, 1};
        sky.horizonColor = {0.85f, 0.88f, 0.92f, 1};
        world.CreateHierarchy(*world.ActiveScene(), "Environment", [&](GameObject& object) {
            object.AddComponent<RenderEnvironment>([&](RenderEnvironment& e) { e.SetSky(RefTo(sky)); });
        });
    }

    // A model of `parts` copies of one triangle, its corners in the file's frame, facing -Z there,
    // with the file's material: white, textured with a red pixel.
    Model& TriangleModel(const std::vector<glm::vec3>& corners, int parts = 1) {
        auto data = std::make_shared<ModelData>();
        ModelMesh mesh;
        // Every corner has the same texture coordinate, the middle of a one-pixel image, so the
        // whole triangle shows a single colour.
        for (const glm::vec3& corner : corners)
            mesh.vertices.push_back({corner, {0, 0, -1}, {0.5f, 0.5f}});
        mesh.indices = {0, 1, 2};
        mesh.material = 0;
        // The copies are separate meshes although their contents are equal; the test of what the
        // GPU keeps counts them one by one.
        data->meshes.assign(static_cast<std::size_t>(parts), mesh);
        data->materials = {{"Decal", {1, 1, 1, 1}, 0.0f, 1.0f, 0}};
        data->images.push_back({1, 1, {230, 20, 20, 255}});
        Model& model = world.CreateAsset<Model>("models/sign.glb");
        ImportAccess::SetData(model, std::shared_ptr<const ModelData>(data));
        return model;
    }

    const ImageData& Capture(double delta = kStep) {
        // The request has to come before the step, because the step draws the frame to be
        // captured. Read what is needed from the returned reference before capturing again.
        renderer->RequestCapture();
        world.Step(delta);
        return *renderer->CapturedFrame();
    }

    // Where a point of the world is in the captured picture.
    std::pair<int, int> PixelOf(const ImageData& image, glm::vec3 point) const {
        // Projected with the size of the captured picture, not the render size, so the same world
        // points work at half scale too.
        const std::optional<ScreenPoint> at =
            WorldToScreen(view, {float(image.width), float(image.height)}, {point.x, point.y, point.z});
        // A point without a place fails the test here, and the fallback pixel lets it run on
        // without reading an empty optional.
        EXPECT_TRUE(at.has_value());
        return at ? std::pair{int(at->x), int(at->y)} : std::pair{0, 0};
    }

    Rgb At(const ImageData& image, glm::vec3 point) const {
        const auto [x, y] = PixelOf(image, point);
        return Around(image, x, y);
    }

    // Declared before the world, which is given its address: members are destroyed in reverse
    // order, so the store outlives the world.
    MemoryKeyValueStore store;
    World world{{&store, nullptr, {}}};
    GlRenderer* renderer = nullptr;
    // Null until BuildStage has run, so tests that dim the sun must build the stage first.
    DirectionalLight* sun = nullptr;
    CameraView view;
};

TEST_P(GlRendererTest, AKnownSceneHasItsSkyItsLitBoxAndTheBoxsShadowWhereTheyBelong) {
    BuildStage();
    Add("Box", {0, 0.75f, 0}, {PrimitiveKind::Box, {1.5f, 1.5f, 1.5f}}, NewMaterial("red", kRed));
    const ImageData& lit = Capture();
    ASSERT_EQ(lit.width, 480);
    ASSERT_EQ(lit.height, 270);
    // Only the internal size follows the scale: at 0.5 it is 240 wide, while the captured picture
    // stays 480 x 270.
    EXPECT_EQ(renderer->RenderSize().width, int(480 * GetParam().renderScale));

    // Nine pixels square around row 8, so rows 4 to 12, close to the top edge.
    const Rgb sky = Around(lit, 240, 8, 4);
    EXPECT_GT(sky.b, sky.r + 0.2f) << "the top is the blue of the sky, found " << Describe(sky);
    EXPECT_GT(sky.b, sky.g);

    const Rgb box = Around(lit, 240, 135);
    EXPECT_GT(box.r, 2.0f * box.g) << "the red box is at the centre, found " << Describe(box);
    EXPECT_GT(box.r, 2.0f * box.b);

    // Either side of the box, at the same distance: the left lit, the right in its shadow.
    const Rgb inShadow = At(lit, {1.2f, 0, 0.3f});
    // The two points mirror each other in X. Going back from (1.2, 0.3) along the light's ground
    // direction enters the box's footprint after 0.45 m on each axis, within the shadow's 1.06 m;
    // from (-1.2, 0.3) the path leads away from the box.
    const Rgb inSun = At(lit, {-1.2f, 0, 0.3f});
    EXPECT_LT(inShadow.Brightness(), 0.7f * inSun.Brightness())
        << "shadowed " << Describe(inShadow) << ", lit " << Describe(inSun);
    EXPECT_NEAR(At(lit, {-6, 0, 0.3f}).Brightness(), inSun.Brightness(), 0.08f) << "the lit ground is even";

    // The same box without the sun: the ambient light alone, darker.
    sun->SetIntensity(0.0f);
    const float litRed = box.r;
    const Rgb unlit = Around(Capture(), 240, 135);
    // A ratio to the lit value is compared, so the exact strength of the ambient light does not
    // matter as long as the sun adds a clear share.
    EXPECT_LT(unlit.r, 0.8f * litRed) << "the sun lights the box's face: " << Describe(unlit);
}

TEST_P(GlRendererTest, EachRendererShowsItsOwnColourAndMovingOnesAreDrawnBetweenSteps) {
    BuildStage();
    Material& white = NewMaterial("white", {0.9f, 0.9f, 0.9f, 1});
    Add("Left", {-1.5f, 0.5f, 0}, {PrimitiveKind::Box, {1, 1, 1}}, white);
    MeshRenderer& right = Add("Right", {1.5f, 0.5f, 0}, {PrimitiveKind::Box, {1, 1, 1}}, white);
    // Sets the colour on this renderer only. Both boxes share one material, so writing to the
    // material would turn the left one blue as well.
    right.SetColor(0, kBlue);
    const ImageData& picture = Capture();
    // The boxes are 1 m deep and centred at z = 0, so z = -0.5 is the middle of the face towards
    // the camera.
    const Rgb left = At(picture, {-1.5f, 0.5f, -0.5f}), blue = At(picture, {1.5f, 0.5f, -0.5f});
    EXPECT_GT(blue.b, blue.r + 0.3f) << "the right box's own blue: " << Describe(blue);
    EXPECT_LT(std::abs(left.r - left.b), 0.1f) << "the left box keeps the shared white: " << Describe(left);

    // A ball 4 m left of the middle, moved 4 m right each step: after one step and a half it is in
    // the middle, drawn halfway between there and where it was.
    MeshRenderer& ball =
        Add("Ball", {-4, 2.5f, 2}, {PrimitiveKind::Sphere, {1, 1, 1}}, NewMaterial("red", kRed));
    ball.GetGameObject().AddComponent<GlStepMover>();
    // One fixed step runs and half a step is left over. The ball's last two positions are x = -4
    // and x = 0, so halfway between them it is drawn at x = -2.
    const ImageData& moving = Capture(kStep * 1.5);
    const Rgb between = At(moving, {-2, 2.5f, 2}), ahead = At(moving, {0, 2.5f, 2});
    EXPECT_GT(between.r, 2.0f * between.b) << "drawn between its steps: " << Describe(between);
    EXPECT_LT(ahead.r, 2.0f * ahead.b) << "not yet where the step put it: " << Describe(ahead);
    // Exact equality holds because -4 + 4 has no rounding. Writing the drawn position back to the
    // object would leave -2 here.
    EXPECT_EQ(ball.GetGameObject().Position().x, 0.0f) << "one step of 4 m; drawing moved nothing";
}

TEST_P(GlRendererTest, TexturedUnlitAndGlowingMaterialsLookAsTheySay) {
    BuildStage();
    sun->SetIntensity(0.0f); // the ambient light alone
    Image& green = world.CreateAsset<Image>("textures/green.png");
    // A single green pixel on a white material: any green seen on the box has to come from the
    // texture.
    ImportAccess::SetData(green, std::make_shared<const ImageData>(ImageData{1, 1, {20, 220, 40, 255}}));
    Material& textured = NewMaterial("textured", {1, 1, 1, 1});
    textured.texture = RefTo(green);
    Material& sign = NewMaterial("sign", {0.95f, 0.1f, 0.1f, 1});
    sign.shader = MaterialShader::Unlit;
    Material& lamp = NewMaterial("lamp", {0.05f, 0.05f, 0.05f, 1});
    // The base colour is almost black and the sun is off, so the blue measured below can only come
    // from the emission.
    lamp.emission = {0.1f, 0.3f, 0.9f, 1};
    Add("Textured", {-2, 0.5f, 0}, {PrimitiveKind::Box, {1, 1, 1}}, textured);
    Add("Sign", {0, 0.5f, 0}, {PrimitiveKind::Box, {1, 1, 1}}, sign);
    Add("Lamp", {2, 0.5f, 0}, {PrimitiveKind::Box, {1, 1, 1}}, lamp);
    const ImageData& picture = Capture();
    const Rgb left = At(picture, {-2, 0.5f, -0.5f}), middle = At(picture, {0, 0.5f, -0.5f}),
              right = At(picture, {2, 0.5f, -0.5f});
    EXPECT_GT(left.g, left.r + 0.2f) << "the green of its texture: " << Describe(left);
    EXPECT_GT(middle.r, 0.85f) << "unlit, as bright without the sun: " << Describe(middle);
    EXPECT_GT(right.b, right.r + 0.3f) << "its own blue light: " << Describe(right);
}

TEST_P(GlRendererTest, AMaterialFirstShownAfterTheCompilerLetGoStillLooksAsItSays) {
    // The first frame links what the stage needs; the compiler lets go at its end, and the unlit
    // sign's program is linked afterwards.
    BuildStage();
    // The picture itself is not needed. This frame has to be drawn before the sign's material
    // exists, or its program would be linked along with the stage's.
    Capture();
    Material& sign = NewMaterial("sign", {0.95f, 0.1f, 0.1f, 1});
    sign.shader = MaterialShader::Unlit;
    Add("Sign", {0, 0.5f, 0}, {PrimitiveKind::Box, {1, 1, 1}}, sign);
    const Rgb middle = At(Capture(), {0, 0.5f, -0.5f});
    // An unlit material can be held to its own colour within 0.02, with no allowance for light or
    // shade.
    EXPECT_NEAR(middle.r, 0.95f, 0.02f) << Describe(middle);
    EXPECT_NEAR(middle.g, 0.1f, 0.02f) << Describe(middle);
}

TEST_P(GlRendererTest, BillboardsFaceTheCameraInTheirShapes) {
    BuildStage();
    // With a pivot of 0 the 4 m bar starts at x = -2 and ends at x = 2, since the camera is not
    // turned sideways and its right is +X. The spot's pivot of 0.5 centres it on its position.
    const Billboard bar{{-2.0f, 3.0f, 0}, 4.0f, 0.4f, 0.0f, {0.1f, 0.9f, 0.1f, 1}, BillboardShape::Rectangle};
    const Billboard spot{{0, 1.0f, -3}, 0.8f, 0.8f, 0.5f, {1.0f, 0.9f, 0.1f, 1}, BillboardShape::Disc};
    const std::vector<Billboard> both{bar, spot};
    renderer->DrawBillboards(both);
    const ImageData& picture = Capture();
    const auto green = [](const Rgb& c) { return c.g > c.r + 0.3f && c.g > c.b + 0.3f; };
    EXPECT_TRUE(green(At(picture, {-1.0f, 3.0f, 0}))) << "the bar runs right of its pivot";
    EXPECT_TRUE(green(At(picture, {1.8f, 3.0f, 0})));
    EXPECT_FALSE(green(At(picture, {-2.5f, 3.0f, 0}))) << "and not left of it";
    // Grey scores about 0 and the spot's own colour (1.0 + 0.9) / 2 - 0.1 = 0.85, so the score
    // tells the disc from grey ground at any brightness.
    const auto yellowness = [](const Rgb& c) { return (c.r + c.g) / 2.0f - c.b; };
    const Rgb centre = At(picture, {0, 1.0f, -3});
    EXPECT_GT(yellowness(centre), 0.6f) << "the spot's centre: " << Describe(centre);
    // The point is 0.37 off the centre both ways: inside the square, whose half side is 0.4, but
    // 0.52 from the centre and so outside a disc of radius 0.4.
    const Rgb corner = At(picture, {0.37f, 1.37f, -3});
    EXPECT_LT(yellowness(corner), 0.15f) << "a disc leaves its square's corners: " << Describe(corner);
    EXPECT_EQ(renderer->LastFrame().billboards.size(), 2u);
    // Nothing is submitted again before this frame, so a list that was not emptied after drawing
    // would show up here.
    Capture();
    EXPECT_TRUE(renderer->LastFrame().billboards.empty()) << "asked for one frame, drawn in one";
}

TEST_P(GlRendererTest, AParticleBurstShowsInItsColour) {
    BuildStage();
    world.CreateHierarchy(*world.ActiveScene(), "Sparks", [&](GameObject& object) {
        object.SetLocalPosition({0, 1.0f, -3});
        object.AddComponent<ParticleSystem>([](ParticleSystem& system) {
            SetDesignerField(system, "_playOnAwake", true);
            // With no speed the particles stay at the point sampled below, and with no emission
            // rate the burst is their only source.
            SetDesignerField(system, "_startSpeed", 0.0f);
            SetDesignerField(system, "_startSize", 0.8f);
            SetDesignerField(system, "_emissionRate", 0.0f);
            SetDesignerField(system, "_startColor", Color{0.95f, 0.1f, 0.1f, 1.0f});
            SetDesignerField(system, "_bursts", std::vector<ParticleBurst>{{0.0f, 8}});
        });
    });
    const Rgb spot = At(Capture(), {0, 1.0f, -3});
    EXPECT_TRUE(spot.r > spot.g + 0.5f && spot.r > spot.b + 0.5f) << "the burst: " << Describe(spot);
}

TEST_P(GlRendererTest, OneDrawCallServesEveryInstanceOfAMeshAndMaterial) {
    BuildStage();
    Material& crate = NewMaterial("crate", kRed);
    // Adds to the crates already there instead of replacing them: the calls with 20 and 40 leave
    // 20 and then 60 in the world.
    const auto drawCallsWith = [&](int boxes) {
        for (int i = 0; i < boxes; ++i)
            Add("Crate", {-4.0f + 0.4f * float(i % 20), 0.2f, float(i / 20)},
                {PrimitiveKind::Box, {0.3f, 0.3f, 0.3f}}, crate);
        // Draw calls are counted per frame, so a frame has to be drawn after the crates are added.
        world.Step(kStep);
        return renderer->DrawCallsLastFrame();
    };
    const std::size_t twenty = drawCallsWith(20);
    const std::size_t sixty = drawCallsWith(40);
    EXPECT_EQ(sixty, twenty) << "forty more crates, no more draw calls";
    EXPECT_LE(twenty, 5u) << "shadow map, ground, crates, their shadows, sky";
    // Sixty crates and the ground. Crates of the second call that land exactly on earlier ones
    // still count as instances of their own.
    EXPECT_EQ(renderer->LastFrame().drawCount, 61u);
}

TEST_P(GlRendererTest, WhatCannotBeSeenIsNotDrawn) {
    BuildStage(); // the ground, seen
    Material& crate = NewMaterial("crate", kRed);
    world.CreateHierarchy(*world.ActiveScene(), "Fog", [&](GameObject& object) {
        object.AddComponent<RenderEnvironment>([](RenderEnvironment& e) {
            e.SetFog({true, {1, 1, 1, 1}, 10, 60});
        });
    });
    // At z = 55 the crate's centre is about 60.6 m deep along the view, but a sphere of radius
    // 0.87 around it reaches back to 59.8, just inside the fog's end at 60. At z = 75 the depth is
    // about 80.
    const struct {
        const char* where;
        glm::vec3 position;
        bool seen;
    } crates[] = {
        {"in front", {3, 0.5f, 10}, true},
        {"behind the camera", {0, 0.5f, -20}, false},
        {"far to the left", {-80, 0.5f, 10}, false},
        {"straddling the right edge", {6.8f, 0.5f, 10}, true},
        {"past the fog's end", {0, 0.5f, 75}, false},
        {"in the fog", {0, 0.5f, 55}, true},
    };
    // Starts at 1 for the ground. The crates stay in the world, so the count runs on: 2, 2, 2, 3,
    // 3, 4.
    std::size_t expected = 1;
    for (const auto& c : crates) {
        Add(c.where, c.position, {PrimitiveKind::Box, {1, 1, 1}}, crate);
        world.Step(kStep);
        expected += c.seen ? 1 : 0;
        EXPECT_EQ(renderer->InstancesDrawnLastFrame(), expected) << c.where;
    }
}

TEST_P(GlRendererTest, AGltfModelIsMirroredIntoTheEnginesFrameAndKeepsItsFrontFaces) {
    BuildStage();
    // In the file's right-handed frame a triangle left of the middle, its front facing -Z (towards
    // the camera): in the engine's frame it is right of the middle, facing the camera still.
    Model& model = TriangleModel({{-1, 1, 0}, {-2, 1, 0}, {-1, 2, 0}});
    world.CreateHierarchy(*world.ActiveScene(), "Sign", [&](GameObject& object) {
        object.AddComponent<MeshRenderer>([&](MeshRenderer& r) { r.SetModel(RefTo(model)); });
    });
    const ImageData& picture = Capture();
    // Mirroring X turns the corners into (1, 1), (2, 1) and (1, 2), which contain (1.3, 1.3). It
    // also reverses their winding, so the order has to be corrected for the front to stay a front.
    const Rgb right = At(picture, {1.3f, 1.3f, 0}), left = At(picture, {-1.3f, 1.3f, 0});
    EXPECT_GT(right.r, right.g + 0.3f) << "the file's red image, on the right: " << Describe(right);
    EXPECT_LT(left.r, left.g + 0.1f) << "nothing on the left: " << Describe(left);
}

TEST_P(GlRendererTest, TheGpuLetsGoOfMeshesAndTexturesWhoseAssetsAreGone) {
    BuildStage();
    // Draws the stage once so that its own meshes are already in the count taken as the baseline.
    world.Step(kStep);
    const std::size_t stageMeshes = renderer->GpuMeshCount();
    Model& model = TriangleModel({{0, 0, 0}, {-1, 0, 0}, {0, 1, 0}}, 2);
    world.CreateHierarchy(*world.ActiveScene(), "Sign", [&](GameObject& object) {
        object.SetLocalPosition({0, 1, 0});
        object.AddComponent<MeshRenderer>([&](MeshRenderer& r) { r.SetModel(RefTo(model)); });
    });
    const std::vector<Vec3> corners{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<uint32_t> triangle{0, 2, 1};
    const MeshHandle made = renderer->CreateMesh(corners, triangle);
    // Asked for in the same frame as the model, so one step brings all three meshes to the GPU.
    renderer->DrawMesh(made, {{0, 1, 1}, {}});
    world.Step(kStep);
    EXPECT_EQ(renderer->GpuMeshCount(), stageMeshes + 3) << "the model's two meshes and the created one";
    // Both meshes of the model use the same material and its image, so there is one texture and
    // not two.
    EXPECT_EQ(renderer->GpuTextureCount(), 1u) << "the model's image";

    renderer->DestroyMesh(made);
    world.DestroyAsset(model);
    // The counts are read only after another frame. The sign's object is still in the world and
    // refers to the destroyed model, so this frame also has to cope with a model that is gone.
    world.Step(kStep);
    EXPECT_EQ(renderer->GpuMeshCount(), stageMeshes);
    EXPECT_EQ(renderer->GpuTextureCount(), 0u);
}

// Runs every test of the fixture three times, with the last argument turning each Config's name
// into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Contexts, GlRendererTest,
                         ::testing::Values(Config{"OpenGL33", false, 1.0f}, Config{"OpenGLES30", true, 1.0f},
                                           Config{"HalfScale", false, 0.5f}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(GlSystemsTest, EveryComponentTypeLivesAndDiesInAWindowedWorld) {
    std::string error;
    {
        // A trial run in its own scope: it finds out whether a window can be opened, and its world
        // is gone before the counted worlds are made. The store comes first so that it outlives
        // the world using it.
        MemoryKeyValueStore store;
        World probe({&store, nullptr, {}});
        if (!RegisterWindowedSystems(probe, {}, error)) GTEST_SKIP() << "no window to draw in: " << error;
    }
    // The first function equips a world with the windowed systems and the second counts what its
    // renderer holds. Setup has no result to return, so a failure leaves as an exception.
    const CountedSystems windowed{[](World& world) {
                                      std::string why;
                                      WindowOptions options;
                                      options.size = {160, 90};
                                      // Without vsync the frames do not wait for the display's
                                      // refresh, which would slow down a run over many component
                                      // types.
                                      options.vsync = false;
                                      if (!RegisterWindowedSystems(world, options, why))
                                          throw std::runtime_error(why);
                                  },
                                  [](World& world) {
                                      // Dereferenced without a check: counting relies on the setup
                                      // function having registered the renderer in the same world.
                                      const GlRenderer& renderer = *world.FindSystem<GlRenderer>();
                                      return renderer.MeshCount() + renderer.TextureCount();
                                  }};
    // Matching against an empty container, instead of testing a flag, makes a failure print the
    // violations themselves.
    EXPECT_THAT(ResourceRuleViolations(StartupComponentTypes(), windowed), ::testing::IsEmpty());
}

} // namespace
} // namespace rl::test
