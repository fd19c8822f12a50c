// The floating joystick shown by UI elements: the base on its centre and the knob on its knob, in
// the window's pixels whatever the canvas's scale, and hidden while the joystick is.

#include "engine/ui/joystick_view.h"
#include "tests/engine/ui/widget_world.h"

#include <gtest/gtest.h>

namespace rl::test {
namespace {

const std::string kNoRaycast = R"({"type": "UiImage", "fields": {"_raycastTarget": false}})";

class JoystickViewTest : public WidgetWorld {
protected:
    JoystickViewTest()
        : WidgetWorld(UiInput::Pushed) {}

    void Push(float x, float y, PointerAction action) {
        events->Push(PointerEvent{kMousePointerId, x, y, action});
        world.Step(kUiFrame);
    }
    // Where an element's pivot (its bottom-left corner here) is on screen.
    static glm::vec2 PivotOnScreen(const ui::RectTransform* rect) { return rect->ScreenCorners()[0]; }
    static bool Shown(const ui::RectTransform* rect) { return rect->GetGameObject().ActiveInHierarchy(); }
};

void ExpectAt(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
}

TEST_F(JoystickViewTest, TheBaseAndKnobFollowTheJoystickInWindowPixelsAndHideWithIt) {
    // The knob under the base, the base off the view's corner: each placed through its parent.
    Load(ElementJson(
        "View", 20, 30, 1000, 600, R"({"type": "JoystickView", "fields": {
                         "_base": {"ref": "BaseRect"}, "_knob": {"ref": "KnobRect"}}})",
        ElementJson("Base", 0, 0, 180, 180, kNoRaycast, ElementJson("Knob", 50, 50, 60, 60, kNoRaycast))));
    const ui::JoystickView& view = Find<ui::JoystickView>("View");
    const ui::RectTransform* base = view.Base();
    const ui::RectTransform* knob = view.Knob();
    ASSERT_TRUE(base && knob);
    const struct {
        float width, height; // the screen's: the canvas's units are 1, 2 and 0.5 pixels
    } screens[] = {{1280, 720}, {2560, 1440}, {640, 360}};
    for (const auto& s : screens) {
        SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
        SetScreen(s.width, s.height);
        Frames(1);
        EXPECT_FALSE(Shown(base));
        EXPECT_FALSE(Shown(knob));
        const glm::vec2 at{s.width * 0.25f, s.height * 0.5f};
        Push(at.x, at.y, PointerAction::Down);
        ASSERT_TRUE(Shown(base));
        ASSERT_TRUE(Shown(knob));
        ExpectAt(PivotOnScreen(base), at, "the base where the press began");
        ExpectAt(PivotOnScreen(knob), at, "and the knob on it");
        Push(at.x + 40, at.y - 30, PointerAction::Move);
        ExpectAt(PivotOnScreen(base), at, "the base stays within the reach");
        ExpectAt(PivotOnScreen(knob), at + glm::vec2(40, -30), "the knob follows the pointer");
        // Beyond the reach (90 pixels) the base follows.
        Push(at.x + 200, at.y, PointerAction::Move);
        ExpectAt(PivotOnScreen(base), at + glm::vec2(110, 0), "the base dragged along");
        ExpectAt(PivotOnScreen(knob), at + glm::vec2(200, 0), "the knob at the pointer");
        Push(at.x + 200, at.y, PointerAction::Up);
        EXPECT_FALSE(Shown(base));
        EXPECT_FALSE(Shown(knob));
    }
}

TEST_F(JoystickViewTest, DesignerDataThatWouldHideTheViewItselfIsALoadError) {
    const struct {
        std::string fields;
        std::string field;
    } cases[] = {
        {R"("_base": {"ref": "ViewRect"}, "_knob": {"ref": "KnobRect"})", "_base"},
        {R"("_base": {"ref": "KnobRect"})", "_knob"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        const std::vector<ContentError> errors = LoadErrors(
            ElementJson("View", 0, 0, 100, 100, R"({"type": "JoystickView", "fields": {)" + c.fields + "}}",
                        ElementJson("Knob", 0, 0, 10, 10)));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].jsonPath, "/template/children/0/components/1/fields/" + c.field);
    }
}

} // namespace
} // namespace rl::test
