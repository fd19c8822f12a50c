// Where elements go: anchors and pivots on screens of other sizes, the canvas's scale, turned and
// scaled elements, the safe area, layout groups, and a new layout when something changes.

#include "engine/ui/layout_group.h"
#include "tests/engine/ui/ui_world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace rl::test {
namespace {

// Builds small canvases, runs a frame and compares the rectangles that come out with numbers
// worked out by hand, to within a thousandth. Two spaces are in play: CanvasRect is in canvas
// units with y up from the bottom-left, ScreenRect in pixels with y down from the top-left, and
// the canvas's scale factor lies between them. A test changes an element, the screen or the safe
// area first and then calls Frame, since the checks expect the new layout only after that. Steps
// within a test often build on the state the previous step left.
void ExpectRect(const ui::Rect& actual, glm::vec2 min, glm::vec2 max, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.min.x, min.x, 1e-3f);
    EXPECT_NEAR(actual.min.y, min.y, 1e-3f);
    EXPECT_NEAR(actual.max.x, max.x, 1e-3f);
    EXPECT_NEAR(actual.max.y, max.y, 1e-3f);
}

class UiLayoutTest : public UiWorldTest {};

TEST_F(UiLayoutTest, AnchoredElementsKeepToTheirCornersAndEdgesAsTheScreenChanges) {
    // The canvas matches the width: at 1920 wide a unit is 1.5 pixels, at 640 wide half a pixel.
    ui::Canvas& canvas = MakeCanvas("Canvas", {1280, 720});
    // A Placement reads lower anchor, upper anchor, pivot, anchored position, size delta. With the
    // anchors apart, the size delta is added to the span between them: the stretched element is
    // 1280 - 80 = 1200 wide and 720 - 80 = 640 high. The fourth puts its top-left pivot 10 units
    // right of the centre, so it covers 650..750 across and, with y down, 360..410.
    const struct {
        const char* name;
        Placement at;
    } elements[] = {
        {"bottom-left 20 in", {{0, 0}, {0, 0}, {0, 0}, {20, 20}, {200, 80}}},
        {"top-right 20 in", {{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 80}}},
        {"stretched 40 in", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -80}}},
        {"centred, pivot off centre", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {10, 0}, {100, 50}}},
        {"top band", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}}},
    };
    std::vector<GameObject*> made;
    for (const auto& e : elements)
        made.push_back(&Element(canvas, e.name, e.at));

    // Screen pixels (y down from the top-left) for each element, on each screen.
    const struct {
        glm::vec2 screen;
        float scale;
        std::vector<std::pair<glm::vec2, glm::vec2>> pixels;
    } screens[] = {
        {{1280, 720},
         1.0f,
         {{{20, 620}, {220, 700}},
          {{1060, 20}, {1260, 100}},
          {{40, 40}, {1240, 680}},
          {{650, 360}, {750, 410}},
          {{0, 0}, {1280, 60}}}},
        {{1920, 1080},
         1.5f,
         {{{30, 930}, {330, 1050}},
          {{1590, 30}, {1890, 150}},
          {{60, 60}, {1860, 1020}},
          {{975, 540}, {1125, 615}},
          {{0, 0}, {1920, 90}}}},
        // Narrower than the reference's shape: the canvas is 1280 units wide and 1280 high.
        {{640, 640},
         0.5f,
         {{{10, 590}, {110, 630}},
          {{530, 10}, {630, 50}},
          {{20, 20}, {620, 620}},
          {{325, 320}, {375, 345}},
          {{0, 0}, {640, 30}}}},
    };
    // The elements are made once and kept across the screens, so each pass also checks that a
    // changed screen moves what was already laid out.
    for (const auto& s : screens) {
        SetScreen(s.screen.x, s.screen.y);
        Frame();
        EXPECT_FLOAT_EQ(canvas.ScaleFactor(), s.scale);
        for (std::size_t i = 0; i < made.size(); ++i)
            ExpectRect(RectOf(*made[i]).ScreenRect(), s.pixels[i].first, s.pixels[i].second,
                       std::string(elements[i].name) + " on " + std::to_string(int(s.screen.x)) + "x" +
                           std::to_string(int(s.screen.y)));
    }
}

// The result is 2 to the power of the two ratios' base-2 logarithms, mixed by `match`: 0 takes the
// width alone, 1 the height alone. For 2560x360 at 0.5 the ratios are 2 and 0.5, their logarithms
// 1 and -1, and the scale 1; a plain average would give 1.25. For 640x720 at 0.25 it is 2 to the
// power -0.75, about 0.5946.
TEST_F(UiLayoutTest, TheScaleFactorBlendsTheWidthsAndHeightsRatiosInLogSpace) {
    const struct {
        glm::vec2 screen;
        float match;
        float scale;
    } cases[] = {
        {{2560, 720}, 0.0f, 2.0f},  {{2560, 720}, 1.0f, 1.0f},        {{2560, 360}, 0.5f, 1.0f},
        {{2560, 1440}, 0.5f, 2.0f}, {{2560, 720}, 0.5f, 1.41421356f}, {{640, 720}, 0.25f, 0.59460356f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ui::CanvasScaleFactor(c.screen, {1280, 720}, c.match), c.scale, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " at match " << c.match;
}

TEST_F(UiLayoutTest, ChildrenFollowTheirParentsRectangleAndItsTurnAndScale) {
    ui::Canvas& canvas = MakeCanvas("Canvas");
    GameObject& panel =
        Element(canvas, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
    GameObject& badge = Element(panel, "Badge", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 20}});
    Frame();
    // The panel spans 440..840 x 260..460 on screen; the badge sits in its top-right corner.
    ExpectRect(RectOf(badge).ScreenRect(), {800, 260}, {840, 280}, "in the corner");

    // A quarter turn anticlockwise about the panel's centre (640, 360): the corner goes to the
    // top-left, and the badge's 40 x 20 becomes 20 x 40.
    panel.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    Frame();
    ExpectRect(RectOf(badge).ScreenRect(), {540, 160}, {560, 200}, "turned with the panel");

    // The turn is undone first so that the scale is checked alone. The badge's centre is then 90
    // right and 45 up, at (730, 315), and its size 20 x 10.
    panel.SetLocalRotation(glm::quat(1, 0, 0, 0));
    panel.SetLocalScale({0.5f, 0.5f, 1.0f});
    Frame();
    ExpectRect(RectOf(badge).ScreenRect(), {720, 310}, {740, 320}, "scaled about the panel's pivot");
}

// A zero scale has no inverse, so a point cannot be mapped back into the element; the corners must
// still come out finite. Back fills the canvas behind the others, so a ray that passes over Flat
// and Child has something to land on.
TEST_F(UiLayoutTest, AnElementScaledToZeroIsLaidOutButNeverHit) {
    ui::Canvas& canvas = MakeCanvas("Canvas");
    GameObject& back = Element(canvas, "Back", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    GameObject& flat =
        Element(canvas, "Flat", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}});
    GameObject& child = Element(flat, "Child", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    Frame();
    ASSERT_EQ(ui->Raycast({640, 360}), &child) << "before it is squashed";
    // Flat on both axes, then on one at a time. The probed point is the element's own centre, so
    // it lies exactly on the collapsed line or point, where a bounds check that includes its edges
    // would report a hit.
    for (const glm::vec3 scale : {glm::vec3(0, 0, 1), glm::vec3(0, 1, 1), glm::vec3(1, 0, 1)}) {
        flat.SetLocalScale(scale);
        Frame();
        EXPECT_FALSE(RectOf(flat).ContainsScreenPoint({640, 360}));
        EXPECT_FALSE(RectOf(child).ContainsScreenPoint({640, 360}));
        EXPECT_EQ(ui->Raycast({640, 360}), &back) << "the squashed element and its child are passed over";
        for (const glm::vec2 corner : RectOf(child).ScreenCorners()) {
            EXPECT_TRUE(std::isfinite(corner.x));
            EXPECT_TRUE(std::isfinite(corner.y));
        }
    }
}

TEST_F(UiLayoutTest, AnElementThatFitsTheSafeAreaStaysOutOfTheNotch) {
    ui::Canvas& canvas = MakeCanvas("Canvas", {640, 360});
    GameObject& corner =
        Element(canvas, "Pause", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}}, {1, 1, 1, 1}, true,
                [](GameObject& o) { o.GetComponent<ui::RectTransform>()->SetFitsSafeArea(true); });
    GameObject& free = Element(canvas, "Backdrop", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}});
    Frame();
    ExpectRect(RectOf(corner).ScreenRect(), {1180, 0}, {1280, 100}, "the whole screen is safe until told");

    // 80 pixels off the right for a notch, 40 off the top for the status bar: 2 pixels a unit.
    ui->SetSafeArea(ui::Rect{{0, 40}, {1200, 720}});
    Frame();
    ExpectRect(RectOf(corner).ScreenRect(), {1100, 40}, {1200, 140}, "inside the safe area");
    ExpectRect(RectOf(free).ScreenRect(), {1180, 0}, {1280, 100}, "one that does not fit it is not moved");
}

TEST_F(UiLayoutTest, LayoutGroupsPlaceTheirChildrenInOrder) {
    using ui::ChildAlignment;
    const struct {
        const char* name;
        std::function<void(GameObject&)> group;
        std::vector<glm::vec2> childSizes;
        // Each child's rectangle in canvas units (y up); the group's rectangle is 0..300 x 0..200.
        std::vector<std::pair<glm::vec2, glm::vec2>> expected;
    } cases[] = {
        {"vertical, from the top-left, with padding and spacing",
         [](GameObject& o) {
             // The first padding value, 10, is the left inset and the third, 5, the top one. The
             // first child's top is at 200 - 5 = 195 and its bottom at 165; the second starts 4
             // lower, at 161.
             o.AddComponent<ui::VerticalLayoutGroup>([](ui::VerticalLayoutGroup& g) {
                 g.SetPadding({10, 20, 5, 0});
                 g.SetSpacing(4);
             });
         },
         {{50, 30}, {80, 20}},
         {{{10, 165}, {60, 195}}, {{10, 141}, {90, 161}}}},
        {"vertical, centred, controlling the width",
         [](GameObject& o) {
             // The column is 40 + 10 + 40 = 90 high, which leaves (200 - 90) / 2 = 55 below it.
             // Both children take the full width of 300, whatever their own.
             o.AddComponent<ui::VerticalLayoutGroup>([](ui::VerticalLayoutGroup& g) {
                 g.SetChildAlignment(ChildAlignment::MiddleCenter);
                 g.SetControlChildSize(true, false);
                 g.SetSpacing(10);
             });
         },
         {{50, 40}, {80, 40}},
         {{{0, 105}, {300, 145}}, {{0, 55}, {300, 95}}}},
        {"horizontal, lower right",
         [](GameObject& o) {
             // The row is 50 + 5 + 80 = 135 wide and ends at the right edge, so it starts at 300 -
             // 135 = 165.
             o.AddComponent<ui::HorizontalLayoutGroup>([](ui::HorizontalLayoutGroup& g) {
                 g.SetChildAlignment(ChildAlignment::LowerRight);
                 g.SetSpacing(5);
             });
         },
         {{50, 30}, {80, 20}},
         {{{165, 0}, {215, 30}}, {{220, 0}, {300, 20}}}},
        {"horizontal, sharing the width and taking the height",
         [](GameObject& o) {
             // Padding leaves 280 by 180; two gaps of 20 leave 240 to share, 80 for each of the
             // three children.
             o.AddComponent<ui::HorizontalLayoutGroup>([](ui::HorizontalLayoutGroup& g) {
                 g.SetPadding({10, 10, 10, 10});
                 g.SetSpacing(20);
                 g.SetControlChildSize(true, true);
             });
         },
         {{50, 30}, {80, 20}, {1, 1}},
         {{{10, 10}, {90, 190}}, {{110, 10}, {190, 190}}, {{210, 10}, {290, 190}}}},
        {"grid of two columns",
         [](GameObject& o) {
             // The third cell wraps to a second row, whose top is at 160 - 5 = 155.
             o.AddComponent<ui::GridLayoutGroup>([](ui::GridLayoutGroup& g) {
                 g.SetCellSize({60, 40});
                 g.SetSpacing({10, 5});
                 g.SetColumns(2);
             });
         },
         {{1, 1}, {1, 1}, {1, 1}},
         {{{0, 160}, {60, 200}}, {{70, 160}, {130, 200}}, {{0, 115}, {60, 155}}}},
        {"grid as many as fit, centred",
         [](GameObject& o) {
             // With no column count set, three cells fit: 3 x 90 + 2 x 10 = 290 of 300, so the
             // block starts at x = 5. Two rows take 110, leaving 45 below. The fourth cell lines
             // up with the first column; its short row is not centred by itself.
             o.AddComponent<ui::GridLayoutGroup>([](ui::GridLayoutGroup& g) {
                 g.SetCellSize({90, 50});
                 g.SetSpacing({10, 10});
                 g.SetChildAlignment(ChildAlignment::MiddleCenter);
             });
         },
         {{1, 1}, {1, 1}, {1, 1}, {1, 1}},
         {{{5, 105}, {95, 155}}, {{105, 105}, {195, 155}}, {{205, 105}, {295, 155}}, {{5, 45}, {95, 95}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Canvas& canvas = MakeCanvas(c.name);
        GameObject& group =
            Element(canvas, "Group", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 200}}, {}, true, c.group);
        std::vector<GameObject*> children;
        // The children start far off at (999, 999), so the expected numbers can only come from the
        // group's own placing.
        for (std::size_t i = 0; i < c.childSizes.size(); ++i)
            children.push_back(
                &Element(group, "Child " + std::to_string(i),
                         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {999, 999}, c.childSizes[i]}));
        Frame();
        for (std::size_t i = 0; i < children.size(); ++i)
            ExpectRect(RectOf(*children[i]).CanvasRect(), c.expected[i].first, c.expected[i].second,
                       "child " + std::to_string(i));
        // The case's canvas is destroyed and a frame run before the next case makes its own.
        world.Destroy(canvas.GetGameObject());
        Frame();
    }
}

TEST_F(UiLayoutTest, ChangesLayOutAgainAtTheNextFrame) {
    ui::Canvas& canvas = MakeCanvas("Canvas");
    GameObject& list = Element(canvas, "List", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 300}}, {}, true,
                               [](GameObject& o) { o.AddComponent<ui::VerticalLayoutGroup>(); });
    GameObject& first = Element(list, "First", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 50}});
    GameObject& second = Element(list, "Second", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 50}});
    GameObject& loose = Element(canvas, "Loose", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}});
    Frame();
    ExpectRect(RectOf(first).CanvasRect(), {0, 250}, {100, 300}, "first on top");

    // The changes add up, each starting from the layout the one before it left. First drops to
    // 200..250 when Second goes ahead of it, returns to the top once Second is inactive, and then
    // grows downwards from 300 to 220.
    const struct {
        const char* change;
        std::function<void()> make;
        GameObject* element;
        glm::vec2 min, max;
    } changes[] = {
        {"a field",
         [&] {
             RectOf(loose).SetAnchoredPosition({30, 40});
         },
         &loose,
         {30, 40},
         {40, 50}},
        {"the sibling order", [&] { second.SetSiblingIndex(0); }, &first, {0, 200}, {100, 250}},
        {"a child deactivated", [&] { second.SetActive(false); }, &first, {0, 250}, {100, 300}},
        {"a child's size",
         [&] {
             RectOf(first).SetSizeDelta({100, 80});
         },
         &first,
         {0, 220},
         {100, 300}},
        {"the screen", [&] { SetScreen(640, 360); }, &first, {0, 220}, {100, 300}},
    };
    for (const auto& c : changes) {
        c.make();
        Frame();
        ExpectRect(RectOf(*c.element).CanvasRect(), c.min, c.max, c.change);
    }
    // The canvas rectangle did not change with the screen, but its pixels did: the canvas is still
    // 720 units high, so y 220..300 up is 420..500 down, and halved 210..250.
    ExpectRect(RectOf(first).ScreenRect(), {0, 210}, {50, 250}, "at half a pixel a unit");
}

// Notes its element's screen rectangle in each Update.
class RectReader final : public Component {
public:
    ui::Rect seen;

protected:
    // Reading here rather than after the frame catches the layout as a component's own Update
    // finds it.
    void Update() override { seen = GetComponent<ui::RectTransform>()->ScreenRect(); }
};

TEST_F(UiLayoutTest, TheFramesUpdatesReadTheLayoutOfAScreenChangedBeforeIt) {
    DefineType<RectReader>("UiLayoutTest.RectReader").Base<Component>();
    ui::Canvas& canvas = MakeCanvas("Canvas", {1280, 720});
    // Stretched over the canvas: its rectangle is the screen's (or the safe area's).
    RectReader* reader = nullptr;
    Element(canvas, "Stretched", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {}, false,
            [&](GameObject& o) { reader = &o.AddComponent<RectReader>(); });
    SetScreen(1280, 720);
    // This frame settles the layout at 1280x720, so a later Update that read an old layout would
    // report the previous screen's size and fail the check.
    Frame();
    const struct {
        const char* change;
        std::function<void()> make;
        glm::vec2 min, max;
    } changes[] = {
        {"a resize", [&] { SetScreen(1920, 1080); }, {0, 0}, {1920, 1080}},
        {"a smaller one", [&] { SetScreen(640, 360); }, {0, 0}, {640, 360}},
    };
    for (const auto& c : changes) {
        c.make();
        Frame(); // no pointer in it, and no LayoutNow
        ExpectRect(reader->seen, c.min, c.max, c.change);
    }
}

} // namespace
} // namespace rl::test
