/*
 * Runs the ScrollView component in a UI world, with presses and drags sent by pointer rather than
 * as calls on the scroll state. LoadScroll builds a viewport, its wider content and a button on
 * that content from JSON, and counts the button's clicks, so a test can tell a scroll from a
 * press. Where the content has gone is read from the button's screen rectangle, after a world
 * step.
 */
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/widget_world.h"

#include <gtest/gtest.h>

#include <string>

namespace rl::test {
namespace {

using ui::ScrollAxis;
using ui::ScrollView;

// A viewport of 400 x 200 at (100, 100) on content of 1600 x 200 (four pages) holding a button.
class ScrollViewTest : public WidgetWorld {
protected:
    // `fields` comes after a comma in the JSON, so it has to hold at least one field.
    ScrollView& LoadScroll(const std::string& fields) {
        Load(ElementJson(
            "Scroll", 100, 100, 400, 200,
            kImage + R"(, {"type": "ScrollView", "fields": {"_content": {"ref": "ContentRect"},
                         "_vertical": false, )" +
                fields + "}}",
            ElementJson("Content", 0, 0, 1600, 200, "",
                        ElementJson("Item", 10, 50, 100, 100, kImage + R"(, {"type": "Button"})"))));
        Find<ui::Button>("Item").Clicked().Subscribe([this] { ++clicks; });
        return Find<ScrollView>("Scroll");
    }
    float ItemLeft() { return Find<ui::RectTransform>("Item").ScreenRect().min.x; }

    int clicks = 0;
};

TEST_F(ScrollViewTest, DraggingMovesTheContentAndADragOverAButtonIsNoClick) {
    ScrollView& scroll = LoadScroll(R"("_inertia": false)");
    Click(Screen(150, 200));
    EXPECT_EQ(clicks, 1) << "a press that does not move clicks the button";
    Drag(Screen(450, 200), Screen(250, 150));
    world.Step(kUiFrame);
    EXPECT_FLOAT_EQ(scroll.Offset().x, 200);
    EXPECT_FLOAT_EQ(scroll.Offset().y, 0) << "no vertical scrolling";
    EXPECT_FLOAT_EQ(ItemLeft(), 110 - 200);
    EXPECT_FLOAT_EQ(scroll.NormalizedPosition().x, 200.0f / 1200.0f);
    Drag(Screen(150, 200), Screen(350, 200));
    EXPECT_EQ(clicks, 1) << "a drag that starts on the button scrolls and does not click";
    world.Step(kUiFrame);
    EXPECT_FLOAT_EQ(scroll.Offset().x, 0);
}

TEST_F(ScrollViewTest, TheContentIsClippedToTheViewportInDrawingAndPressing) {
    LoadScroll(R"("_inertia": false)");
    // Scrolls by 80, which puts the button at x 30 to 130 while the viewport starts at 100. A
    // click at 60 is therefore on the button but clipped away, and one at 110 is on the part still
    // showing.
    Drag(Screen(450, 200), Screen(370, 200));
    world.Step(kUiFrame);
    // The button is half out of the viewport on the left: drawn clipped, pressed only inside.
    ASSERT_FLOAT_EQ(ItemLeft(), 30);
    const std::vector<UiQuad>& quads = ui->LastDrawList().quads;
    ASSERT_EQ(quads.size(), 2u) << "the viewport and the button";
    EXPECT_EQ(quads[0].clip, glm::vec4(-1e9f, -1e9f, 1e9f, 1e9f)) << "the viewport is not clipped by itself";
    // In screen pixels with y down: the viewport's canvas y of 100 to 300 becomes 420 to 620 on a
    // screen 720 high.
    EXPECT_EQ(quads[1].clip, glm::vec4(100, 420, 500, 620));
    Click(Screen(60, 200));
    EXPECT_EQ(clicks, 0) << "outside the viewport";
    Click(Screen(110, 200));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollViewTest, ReleasesSnapToPagesAndJumpsMoveOnRealTime) {
    struct Case {
        const char* what;
        float by; // pixels the pointer moves left
        int frames;
        int32_t page;
    };
    // A page is 400 wide, so slow drags go to the nearest: 150 is 0.375 of a page and falls back,
    // 250 is 0.625 and goes on. The flick covers just 0.15 and gets its page from its speed.
    const Case cases[] = {
        {"a slow short drag falls back", 150, 60, 0},
        {"a slow long drag goes on", 250, 60, 1},
        {"a quick short flick goes on", 60, 3, 1},
        {"past the last page is the last", 3000, 30, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollView& scroll = LoadScroll(R"("_paging": true, "_snapDuration": 0.2)");
        Drag(Screen(480, 200), Screen(480 - c.by, 200), c.frames);
        EXPECT_EQ(scroll.CurrentPage(ScrollAxis::Horizontal), c.page);
        Frames(30);
        EXPECT_FLOAT_EQ(scroll.Offset().x, 400.0f * float(c.page));
        // Clears this case's elements away before the next one loads others of the same names,
        // which Find looks up.
        world.Destroy(*scroll.GetGameObject().Parent());
        world.Step(kUiFrame);
    }
    ScrollView& scroll = LoadScroll(R"("_paging": true, "_snapDuration": 0.5)");
    EXPECT_EQ(scroll.PageCount(ScrollAxis::Horizontal), 4);
    scroll.JumpToPage(ScrollAxis::Horizontal, 2, false);
    EXPECT_FLOAT_EQ(scroll.Offset().x, 800) << "at once";
    // Game time frozen: the move still runs, on real time.
    world.TimeScales().Request("test", 0.0);
    scroll.JumpToPage(ScrollAxis::Horizontal, 0, true);
    // 15 frames end partway and the next 20 run past the 0.5 s. On game time, which is stopped,
    // the offset would still be 800.
    Frames(15);
    EXPECT_GT(scroll.Offset().x, 0);
    EXPECT_LT(scroll.Offset().x, 800);
    Frames(20);
    EXPECT_FLOAT_EQ(scroll.Offset().x, 0);
}

} // namespace
} // namespace rl::test
