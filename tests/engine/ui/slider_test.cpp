/*
 * Drives the Slider component by pointer and by SetValue, and checks the value together with the
 * changes it raises and the anchors it gives its fill and handle. LoadSlider loads the element
 * from JSON and only then subscribes, so `values` holds what happens after loading. The screen
 * rectangles of fill and handle are read after a world step.
 */
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "tests/engine/ui/widget_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rl::test {
namespace {

using ui::Slider;

// A slider 200 wide and 40 high at (100, 100) of the canvas, its fill and handle inside.
std::string SliderElement(const std::string& fields) {
    // The fill has no size of its own and the handle just a width of 20; the rest of their extent
    // comes from the anchors the slider sets. `fields` follows a comma, so it must not be empty.
    return ElementJson("Slider", 100, 100, 200, 40,
                       kImage + R"(, {"type": "Slider", "fields": {"_fillRect": {"ref": "FillRect"},
                       "_handleRect": {"ref": "HandleRect"}, )" +
                           fields + "}}",
                       ElementJson("Fill", 0, 0, 0, 0, R"({"type": "UiImage"})") + "," +
                           ElementJson("Handle", 0, 0, 20, 0, kImage));
}

class SliderTest : public WidgetWorld {
protected:
    Slider& LoadSlider(const std::string& fields) {
        Load(SliderElement(fields));
        Slider& slider = Find<Slider>("Slider");
        slider.ValueChanged().Subscribe([this](float value) { values.push_back(value); });
        return slider;
    }
    std::vector<float> values;
};

TEST_F(SliderTest, ADragSetsTheValueAlongTheSliderInEachDirection) {
    struct Case {
        const char* direction;
        glm::vec2 to; // canvas point the drag ends at
        float value;
    };
    // 0 to 10 over the slider's 200 x 40 units at (100, 100).
    const Case cases[] = {
        {"LeftToRight", {150, 120}, 2.5f}, {"RightToLeft", {150, 120}, 7.5f}, {"BottomToTop", {0, 110}, 2.5f},
        {"TopToBottom", {0, 110}, 7.5f},   {"LeftToRight", {900, 700}, 10},   {"LeftToRight", {-50, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        Slider& slider =
            LoadSlider(fmt::format(R"("_maxValue": 10, "_value": 5, "_direction": "{}")", c.direction));
        // The list is shared by all cases, so what the previous slider raised has to go.
        values.clear();
        Drag(Screen(200, 120), Screen(c.to.x, c.to.y));
        EXPECT_FLOAT_EQ(slider.Value(), c.value);
        ASSERT_FALSE(values.empty());
        // Just the last change is compared, as the press and the moves on the way may raise
        // others.
        EXPECT_FLOAT_EQ(values.back(), c.value);
        // Removes this slider before the next case loads another of the same name.
        world.Destroy(slider.GetGameObject().Parent() ? *slider.GetGameObject().Parent()
                                                      : slider.GetGameObject());
        world.Step(kUiFrame);
    }
}

TEST_F(SliderTest, WholeNumbersFillAndHandleFollowAndEachChangeIsRaisedOnce) {
    Slider& slider = LoadSlider(R"("_maxValue": 4, "_wholeNumbers": true, "_value": 1)");
    const ui::RectTransform& fill = Find<ui::RectTransform>("Fill");
    const ui::RectTransform& handle = Find<ui::RectTransform>("Handle");
    EXPECT_FLOAT_EQ(fill.AnchorMax().x, 0.25f);
    EXPECT_FLOAT_EQ(handle.AnchorMin().x, 0.25f);
    // Pressed at 1 (x 150), dragged through 1.4 and 1.8 to 1.92: whole, 1 then 2.
    Pointer(PointerPhase::Began, Screen(150, 120));
    Pointer(PointerPhase::Held, Screen(170, 120)); // below the drag threshold: no drag yet
    // (190 - 100) / 200 of 4 is 1.8, which rounds to 2. The 1.92 that follows rounds to 2 as well,
    // so it raises nothing.
    Pointer(PointerPhase::Held, Screen(190, 120));
    Pointer(PointerPhase::Held, Screen(196, 120));
    Pointer(PointerPhase::Ended, Screen(196, 120));
    EXPECT_FLOAT_EQ(slider.Value(), 2);
    EXPECT_EQ(values, std::vector<float>{2}) << "one change, however many moves";
    world.Step(kUiFrame);
    EXPECT_FLOAT_EQ(fill.AnchorMax().x, 0.5f);
    // The left edge at 100 plus half of the 200 width.
    EXPECT_FLOAT_EQ(fill.ScreenRect().max.x, 200);
    EXPECT_FLOAT_EQ(handle.ScreenRect().Center().x, 200);
    // A press moves the value at once.
    Click(Screen(290, 120));
    // 0.95 of 4 is 3.8, rounded to 4.
    EXPECT_FLOAT_EQ(slider.Value(), 4);
    slider.SetInteractable(false);
    Drag(Screen(290, 120), Screen(100, 120));
    EXPECT_FLOAT_EQ(slider.Value(), 4) << "not interactable";
    slider.SetValue(-3);
    // SetValue works even when the slider is not interactable, and the change carries the clamped
    // 0, not -3. The refused drag has added nothing.
    EXPECT_EQ(values, (std::vector<float>{2, 4, 0}));
}

} // namespace
} // namespace rl::test
