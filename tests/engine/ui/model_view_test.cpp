// UI model views: a 3D object under a cell is drawn into the cell's texture, never in the 3D pass;
// a cell not shown asks for no picture; the camera looks at the object; bad designer data is named.

#include "engine/render/mesh_renderer.h"
#include "engine/ui/model_view.h"
#include "engine/ui/rect_mask.h"
#include "tests/engine/ui/widget_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace rl::test {
namespace {

// A 200 x 100 cell whose bottom-left corner is at (x, y) of the canvas.
Placement Cell(float x, float y) {
    return {{0, 0}, {0, 0}, {0, 0}, {x, y}, {200, 100}};
}

// The world holds three meshes: the display, its wheel and the box. A view of the display should
// take two of them and leave one to the scene's pass, so the draw counts tell which pass drew
// what.
class ModelViewTest : public UiWorldTest {
protected:
    // A vehicle of two parts, shown by a cell; and a box that stands in the world.
    void SetUp() override {
        // Kept in a field because the tests point their views at it. The wheel is built as its
        // child, to show that a target brings its children along.
        display = &Build("Display", [](GameObject& object) { object.AddComponent<MeshRenderer>(); });
        Build(
            "Wheel", [](GameObject& object) { object.AddComponent<MeshRenderer>(); }, display);
        Build("World box", [](GameObject& object) { object.AddComponent<MeshRenderer>(); });
        canvas = &MakeCanvas("Canvas");
    }

    // Builds a cell under parent and gives it a view. A null target leaves the view without one.
    // The reference returned belongs to the cell's object and is not to be used once that is
    // destroyed.
    ui::UiModelView& View(GameObject& parent, const Placement& at, GameObject* target) {
        ui::UiModelView* view = nullptr;
        // The function given here fills in view by reference, so it must have run by the time
        // Element returns; the return below dereferences the pointer.
        Element(parent, "Cell", at, {1, 1, 1, 1}, false, [&](GameObject& object) {
            view = &object.AddComponent<ui::UiModelView>();
            if (target) view->SetTarget(RefTo(*target));
        });
        return *view;
    }

    GameObject* display = nullptr;
    ui::Canvas* canvas = nullptr;
};

TEST_F(ModelViewTest, TheCellShowsItsObjectsPictureAndTheScenesPassNeverDrawsIt) {
    ui::UiModelView& view = View(canvas->GetGameObject(), Cell(100, 200), display);
    Frame();
    ASSERT_FALSE(view.Texture().IsNull());
    // Three meshes stand in the world and the view takes the display and its wheel, which leaves
    // one.
    EXPECT_EQ(renderer->DrawsLastFrame(), 1u) << "the world's box only";

    const UiDrawList& list = renderer->LastUi();
    ASSERT_EQ(list.modelPasses.size(), 1u);
    const UiModelPass& pass = list.modelPasses[0];
    EXPECT_EQ(pass.texture, view.Texture());
    EXPECT_EQ(pass.width, 200);
    EXPECT_EQ(pass.height, 100);
    EXPECT_EQ(pass.frame.drawCount, 2u) << "the display and its wheel";
    EXPECT_FALSE(pass.frame.sun.shadows);
    // The pose's rotation is rebuilt with w first, as glm's constructor wants it, and turns +Z
    // into the direction the camera faces. The offset runs from the target to the camera, so the
    // way back is its negative; two unit vectors have a dot product of 1 only when they point the
    // same way.
    const glm::vec3 forward =
        glm::quat(pass.frame.camera.pose.rotation.w, pass.frame.camera.pose.rotation.x,
                  pass.frame.camera.pose.rotation.y, pass.frame.camera.pose.rotation.z) *
        glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::dot(forward, -glm::normalize(view.CameraOffset())), 1.0f, 1e-5f) << "looking at it";

    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_EQ(list.quads[0].texture.rendered, view.Texture());
    // Canvas (100, 200) from the bottom-left is pixel (100, 520) from the top-left.
    EXPECT_EQ(list.quads[0].corners[0], glm::vec2(100, 520));
    // The opposite corner is canvas (300, 300): 100 + 200 across, and 720 - 300 = 420 pixels down
    // from the top.
    EXPECT_EQ(list.quads[0].corners[2], glm::vec2(300, 420));

    // Only the display's own mesh changes layer; the wheel keeps the one it was given. The scene
    // then draws 1 + 1 = 2 and the model pass 2 - 1 = 1, and the next frame must not undo the
    // change.
    display->GetComponent<MeshRenderer>()->SetLayer(RenderLayer::World);
    Frame();
    EXPECT_EQ(renderer->DrawsLastFrame(), 2u) << "back on the World layer, it is the scene's";
    EXPECT_EQ(renderer->LastUi().modelPasses[0].frame.drawCount, 1u) << "the wheel";
}

TEST_F(ModelViewTest, ACellThatIsNotShownAsksForNoPicture) {
    // Each case hides the cell by one means alone, acting on the cell itself or on the holder
    // above it.
    const struct {
        const char* what;
        std::function<void(GameObject& cell, GameObject& holder)> hide;
    } cases[] = {
        {"inactive", [](GameObject& cell, GameObject&) { cell.SetActive(false); }},
        {"its graphic disabled",
         [](GameObject& cell, GameObject&) { cell.GetComponent<ui::UiModelView>()->SetEnabled(false); }},
        {"faded out by a group",
         [](GameObject&, GameObject& holder) {
             holder.AddComponent<ui::CanvasGroup>([](ui::CanvasGroup& g) { g.SetAlpha(0.0f); });
         }},
        {"masked off",
         [](GameObject& cell, GameObject& holder) {
             // The holder is 300 wide and the cell moves to x = 500, so no part of it is left
             // inside the mask.
             holder.AddComponent<ui::RectMask>();
             RectOf(cell).SetAnchoredPosition({500, 0});
         }},
        {"off screen",
         [](GameObject& cell, GameObject&) {
             // The holder has no mask here, so only the edge of the screen can rule the cell out.
             RectOf(cell).SetAnchoredPosition({2000, 0});
         }},
        {"no target",
         [](GameObject& cell, GameObject&) { cell.GetComponent<ui::UiModelView>()->SetTarget({}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a holder of its own, so that no mask, group or disabled state passes on
        // to the next. The cell of 200 x 100 at its corner lies wholly within its 300 x 300.
        GameObject& holder =
            Element(*canvas, "Holder", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 300}}, {}, false);
        GameObject& cell = View(holder, Cell(0, 0), display).GetGameObject();
        Frame();
        // Without this check a cell that had not been drawn in the first place would pass the
        // checks for emptiness below.
        ASSERT_EQ(renderer->LastUi().modelPasses.size(), 1u) << "shown before";
        c.hide(cell, holder);
        Frame();
        // Both halves must go: the pass that renders the picture and the quad that would show it.
        EXPECT_TRUE(renderer->LastUi().modelPasses.empty());
        EXPECT_TRUE(renderer->LastUi().quads.empty());
        // The cell goes with its holder. The frame after lets the destruction take effect, so the
        // next case again finds a single pass.
        world.Destroy(holder);
        Frame();
    }
}

TEST_F(ModelViewTest, SeveralCellsEachHaveTheirPictureClippedAndFadedAsTheUi) {
    // A second target, so that each of the two cells has a model of its own.
    GameObject& second = Build("Second", [](GameObject& object) { object.AddComponent<MeshRenderer>(); });
    GameObject& holder =
        Element(*canvas, "Half shown", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 150}}, {}, false,
                [](GameObject& object) {
                    // The mask is the holder's 300 x 150. The cell inside it runs from (200, 100)
                    // to (400, 200), so only a corner of 100 x 50 shows.
                    object.AddComponent<ui::RectMask>();
                    object.AddComponent<ui::CanvasGroup>([](ui::CanvasGroup& g) { g.SetAlpha(0.5f); });
                });
    ui::UiModelView& first = View(canvas->GetGameObject(), Cell(400, 0), display);
    ui::UiModelView& clipped = View(holder, Cell(200, 100), &second);
    // An alpha of its own besides the group's: 0.8 * 0.5 gives the 0.4 expected of the quad.
    clipped.SetColor({1, 1, 1, 0.8f});
    Frame();
    const UiDrawList& list = renderer->LastUi();
    ASSERT_EQ(list.modelPasses.size(), 2u);
    // In drawing order: the holder came first among the canvas's children.
    EXPECT_EQ(list.modelPasses[0].texture, clipped.Texture());
    EXPECT_EQ(list.modelPasses[1].texture, first.Texture());
    EXPECT_NE(first.Texture(), clipped.Texture());
    EXPECT_EQ(list.modelPasses[0].width, 200) << "the whole cell is drawn, the mask clips what shows";
    ASSERT_EQ(list.quads.size(), 2u);
    EXPECT_FLOAT_EQ(list.quads[0].color.a, 0.4f) << "its colour's alpha times the group's";
    // Left, top, right and bottom in pixels from the top-left: a mask 150 high at the canvas's
    // bottom starts at 720 - 150 = 570.
    EXPECT_EQ(list.quads[0].clip, glm::vec4(0, 570, 300, 720)) << "the mask's rectangle on screen";
    EXPECT_EQ(list.quads[1].texture.rendered, first.Texture());
    // The display, its wheel and the second object are all in model passes, so the box alone is
    // left to the scene.
    EXPECT_EQ(renderer->DrawsLastFrame(), 1u);

    const std::size_t textures = renderer->TextureCount();
    world.Destroy(clipped.GetGameObject());
    Frame();
    EXPECT_EQ(renderer->TextureCount(), textures - 1) << "a destroyed view gives its texture back";
}

TEST_F(ModelViewTest, TheTargetTurnsInRealTimeAboutTheWorldsUp) {
    ui::UiModelView& view = View(canvas->GetGameObject(), Cell(0, 0), display);
    // Degrees a second: 60 frames of a sixtieth of a second each make one second, and so a turn of
    // 90 degrees.
    view.SetTurnSpeed(90.0f);
    for (int i = 0; i < 60; ++i)
        Frame();
    const glm::vec3 forward = display->Forward();
    // A quarter turn anticlockwise seen from above takes +Z to -X.
    EXPECT_NEAR(forward.x, -1.0f, 1e-3f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-3f);
    // A turn about the world's up must not tilt the target, hence the tighter tolerance.
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
}

TEST(LookAtPose, TheCameraLooksAtTheTargetFromEveryWay) {
    // Two of the offsets are straight above and straight below the target. There the view
    // direction is parallel to the world's up, and a cross product of the two has no length to
    // build a rotation from.
    for (const glm::vec3 offset : {glm::vec3(0, 1.5f, -5), glm::vec3(3, 0, 0), glm::vec3(0, 4, 0),
                                   glm::vec3(0, -2, 0), glm::vec3(-1, 2, 6)}) {
        const glm::vec3 target{1, 2, 3};
        const Pose pose = ui::LookAtPose(target, offset);
        const glm::quat q(pose.rotation.w, pose.rotation.x, pose.rotation.y, pose.rotation.z);
        const glm::vec3 at(pose.position.x, pose.position.y, pose.position.z);
        EXPECT_NEAR(glm::distance(at, target + offset), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(q * glm::vec3(0, 0, 1), glm::normalize(target - at)), 1.0f, 1e-5f)
            << offset.x << ", " << offset.y << ", " << offset.z;
        // The rotation must stay a unit quaternion; a NaN from a degenerate direction would fail
        // here too.
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    }
}

class ModelViewLoadTest : public WidgetWorld {};

TEST_F(ModelViewLoadTest, BadFieldsAreNamedAndTheTargetLeavesTheWorldsPass) {
    // fields goes into the component's JSON, field is the end of the path the error must give, and
    // says is a part of its message.
    const struct {
        std::string fields;
        std::string field;
        std::string says;
    } cases[] = {
        {R"("_fieldOfView": 0)", "_fieldOfView", "1 to 179"},
        {R"("_fieldOfView": 200)", "_fieldOfView", "1 to 179"},
        {R"("_cameraOffset": [0, 0, 0])", "_cameraOffset", "away from the target"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        const std::vector<ContentError> errors = LoadErrors(
            ElementJson("Cell", 0, 0, 100, 100, R"({"type": "UiModelView", "fields": {)" + c.fields + "}}"));
        ASSERT_EQ(errors.size(), 1u);
        // The view is component 1 in the path because ElementJson puts another one before it.
        EXPECT_EQ(errors[0].jsonPath, "/template/children/0/components/1/fields/" + c.field);
        EXPECT_NE(errors[0].message.find(c.says), std::string::npos) << errors[0].message;
    }

    Load(ElementJson("Cell", 0, 0, 100, 100,
                     R"({"type": "UiModelView", "fields": {"_target": {"ref": "Shown"}, "_turnSpeed": 30}})",
                     R"({"name": "Shown", "id": "Shown", "components": [{"type": "MeshRenderer"}]})"));
    Frame();
    // The only mesh in this world is the view's target, so the scene's pass has nothing left to
    // draw.
    EXPECT_EQ(renderer->DrawsLastFrame(), 0u);
    ASSERT_EQ(renderer->LastUi().modelPasses.size(), 1u);
    EXPECT_EQ(renderer->LastUi().modelPasses[0].frame.drawCount, 1u);
}

} // namespace
} // namespace rl::test
