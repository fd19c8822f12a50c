// The UI draw list: what is drawn, in which order (canvases, siblings, a moved sibling), with which
// colour and alpha, texture and effects; filled images; world-space canvases over the 3D view.

#include "engine/render/headless_renderer.h"
#include "engine/ui/rect_mask.h"
#include "tests/engine/ui/ui_world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Each quad's red channel: the tests below tell elements apart by it.
std::vector<float> Reds(const UiDrawList& list) {
    // Kept in draw order, from the bottom quad to the top one.
    std::vector<float> reds;
    for (const UiQuad& quad : list.quads)
        reds.push_back(quad.color.r);
    return reds;
}

// The area of a quad in square pixels (its two triangles, 0-1-2 and 0-2-3).
float Area(const UiQuad& q) {
    // Half the absolute cross product of two sides, so the direction the corners go round does not
    // matter. A triangle whose corners lie on one line adds 0.
    const auto triangle = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
        return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    };
    return triangle(q.corners[0], q.corners[1], q.corners[2]) +
           triangle(q.corners[0], q.corners[2], q.corners[3]);
}

// The anchors, lowest then highest, the pivot, the position and the size delta. Anchors at
// opposite corners with a size delta of 0 cover the parent whatever its size.
const Placement kFull{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
// 200 x 200 pixels from (540, 260) to (740, 460).
const Placement kSquare{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}};

class UiDrawTest : public UiWorldTest {};

// A canvas draws depth first: an element, then its children, then its next sibling. Hidden and No
// image are there to show that an inactive object and one without an image add no quad.
TEST_F(UiDrawTest, CanvasesDrawInSortOrderAndSiblingsInOrderTheLastOnTop) {
    // Made before the canvas that must draw below it, so the order of creation alone would give
    // the wrong result.
    ui::Canvas& top = MakeCanvas("Top", {1280, 720}, 2);
    ui::Canvas& bottom = MakeCanvas("Bottom", {1280, 720}, -1);
    GameObject& first = Element(bottom, "First", kFull, {0.1f, 0, 0, 1});
    Element(first, "First's child", kSquare, {0.2f, 0, 0, 1});
    GameObject& second = Element(bottom, "Second", kFull, {0.3f, 0, 0, 1});
    Element(top, "Over all", kSquare, {0.9f, 0, 0, 1});
    Element(bottom, "Hidden", kFull, {0.5f, 0, 0, 1}).SetActive(false);
    Element(bottom, "No image", kFull, {0.6f, 0, 0, 1}, false);
    Frame();
    EXPECT_THAT(Reds(renderer->LastUi()), ElementsAre(0.1f, 0.2f, 0.3f, 0.9f));

    // First keeps its child when it moves back: 0.3 comes to the front of the list and 0.1, 0.2
    // stay together.
    second.SetSiblingIndex(0);
    Frame();
    EXPECT_THAT(Reds(renderer->LastUi()), ElementsAre(0.3f, 0.1f, 0.2f, 0.9f))
        << "a moved sibling draws in its place";

    // 3 is above the other canvas's 2, so this canvas's quads now follow 0.9 instead of preceding
    // it.
    bottom.SetSortOrder(3);
    first.GetComponent<ui::Image>()->SetEnabled(false);
    Frame();
    EXPECT_THAT(Reds(renderer->LastUi()), ElementsAre(0.9f, 0.3f, 0.2f))
        << "a disabled image is not drawn, its children are";
    EXPECT_EQ(renderer->LastUi().quads.size(), ui->LastDrawList().quads.size())
        << "the renderer keeps the list";
}

// Group alphas multiply down the hierarchy until a group ignores its parents, and a tint
// multiplies the image's colour channel by channel.
TEST_F(UiDrawTest, ColoursCarryTheCanvasGroupsAlphaAndTheButtonsTint) {
    ui::Canvas& canvas = MakeCanvas("Canvas");
    GameObject& faded = Element(canvas, "Faded", kFull, {}, false, [](GameObject& o) {
        o.AddComponent<ui::CanvasGroup>([](ui::CanvasGroup& g) { g.SetAlpha(0.5f); });
    });
    GameObject& inner = Element(faded, "Inner", kFull, {}, false, [](GameObject& o) {
        o.AddComponent<ui::CanvasGroup>([](ui::CanvasGroup& g) { g.SetAlpha(0.5f); });
    });
    // Under two groups at 0.5, so its alpha is 0.8 x 0.5 x 0.5 = 0.2. Halving a float is exact,
    // which lets the check below compare without a tolerance.
    Element(inner, "Quarter", kSquare, {1, 0.5f, 0.25f, 0.8f});
    // Its group ignores the 0.5 of Faded above it, so 0.9 is the whole of its alpha.
    Element(faded, "Own start", kSquare, {1, 1, 1, 1}, true, [](GameObject& o) {
        o.AddComponent<ui::CanvasGroup>([](ui::CanvasGroup& g) {
            g.SetAlpha(0.9f);
            g.SetIgnoreParentGroups(true);
        });
    });
    GameObject& tinted = Element(canvas, "Tinted", kSquare, {0.5f, 1, 1, 1});
    tinted.GetComponent<ui::Image>()->SetTint({0.5f, 0.5f, 1, 0.5f});
    // An alpha of 0 in the image's colour and one in a group differ: this image stays in the list,
    // while the child below it, under a group at 0, is left out.
    GameObject& gone = Element(canvas, "Invisible", kSquare, {1, 1, 1, 0});
    Element(gone, "Under a group at 0", kSquare, {1, 1, 1, 1}, true, [](GameObject& o) {
        o.AddComponent<ui::CanvasGroup>([](ui::CanvasGroup& g) { g.SetAlpha(0.0f); });
    });
    Frame();
    const std::vector<UiQuad>& quads = renderer->LastUi().quads;
    ASSERT_EQ(quads.size(), 4u) << "nothing is drawn under a group at alpha 0";
    EXPECT_EQ(quads[0].color, glm::vec4(1, 0.5f, 0.25f, 0.2f));
    EXPECT_EQ(quads[1].color, glm::vec4(1, 1, 1, 0.9f));
    // Colour times tint: 0.5 x 0.5, 1 x 0.5, 1 x 1 and 1 x 0.5.
    EXPECT_EQ(quads[2].color, glm::vec4(0.25f, 0.5f, 1, 0.5f));
    EXPECT_EQ(quads[3].color, glm::vec4(1, 1, 1, 0)) << "a transparent image is still in the list";
}

TEST_F(UiDrawTest, AMaskClipsWhatIsBelowItToItsRectangle) {
    ui::Canvas& canvas = MakeCanvas("Canvas");
    GameObject& view = Element(canvas, "View", kSquare, {0.1f, 0, 0, 1}, true,
                               [](GameObject& o) { o.AddComponent<ui::RectMask>(); });
    // Centred on the screen like the view, it spans (590, 60) to (690, 660), so it reaches past
    // the view's 260 and 460 above and below.
    GameObject& content = Element(
        view, "Content", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 600}}, {0.2f, 0, 0, 1});
    // An inner mask at the screen's top-left quarter: what is under both keeps to where they overlap.
    Element(content, "Inner", {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {10, 10}}, {0.3f, 0, 0, 1}, true,
            [](GameObject& o) { o.AddComponent<ui::RectMask>(); });
    GameObject& deepest =
        Element(content.Child(0), "Deepest", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {0.4f, 0, 0, 1});
    // With stretched anchors the size delta is added to the parent's size, so 10 x 10 grows to 510
    // x 510 and the element reaches far past the inner mask.
    RectOf(deepest).SetSizeDelta({500, 500});
    Frame();
    const std::vector<UiQuad>& quads = renderer->LastUi().quads;
    // Elements clipped to nothing still have their quads in the list; clipping changes the clip
    // rectangle, not the count.
    ASSERT_EQ(quads.size(), 4u);
    // The clip of a quad under no mask, with bounds far beyond the screen.
    const glm::vec4 none{-1e9f, -1e9f, 1e9f, 1e9f};
    EXPECT_EQ(quads[0].clip, none) << "a mask does not clip itself";
    EXPECT_EQ(quads[1].clip, glm::vec4(540, 260, 740, 460));
    // Inner carries a mask too, but its own quad takes just the clip of the view above it.
    EXPECT_EQ(quads[2].clip, glm::vec4(540, 260, 740, 460));
    // The inner mask is 10 units at the content's top-left: (590, 60) to (600, 70), above the view.
    EXPECT_EQ(quads[3].clip, glm::vec4(590, 260, 600, 70)) << "two masks that do not overlap leave nothing";
}

TEST_F(UiDrawTest, AnImageDrawsItsSpriteWithItsEffectsAndKnowsItsNativeSize) {
    ui::Canvas& canvas = MakeCanvas("Canvas");
    rl::Image& coin = world.CreateAsset<rl::Image>("ui/coin.png");
    // 24 bytes are 3 x 2 pixels of 4 channels.
    ImportAccess::SetData(coin,
                          std::make_shared<const ImageData>(ImageData{3, 2, std::vector<uint8_t>(24, 255)}));
    GameObject& object = Element(canvas, "Coin", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}});
    ui::Image& image = *object.GetComponent<ui::Image>();
    image.SetSprite(RefTo(coin));
    // Follows SetSprite because the size comes from the sprite: the 10 x 10 of the placement
    // becomes 3 x 2.
    image.SetNativeSize();
    image.SetGreyscale(true);
    image.SetShineStrength(0.7f);
    image.SetShinePosition(0.25f);
    Element(canvas, "Plain", kSquare);
    Frame();
    const UiDrawList& list = renderer->LastUi();
    ASSERT_EQ(list.quads.size(), 2u);
    const UiQuad& quad = list.quads[0];
    EXPECT_EQ(quad.texture.image, &coin.Data());
    EXPECT_EQ(quad.texture.owner, coin.Id());
    // 3 x 2 pixels at the bottom-left corner; corners go round from the bottom-left.
    EXPECT_THAT(quad.corners,
                ElementsAre(glm::vec2(0, 720), glm::vec2(3, 720), glm::vec2(3, 718), glm::vec2(0, 718)));
    // The image's rows start at the top, so the bottom corners sample v = 1 and the top ones v =
    // 0.
    EXPECT_THAT(quad.uvs, ElementsAre(glm::vec2(0, 1), glm::vec2(1, 1), glm::vec2(1, 0), glm::vec2(0, 0)));
    // The greyscale switch becomes 1, and the shine's strength and position are as set above. The
    // remaining value is not set in this test and comes from the image.
    EXPECT_EQ(quad.effects, (UiEffects{1.0f, 0.7f, 0.25f, 0.25f}));
    EXPECT_EQ(list.quads[1].texture.image, nullptr) << "an image without a sprite is its colour";
    EXPECT_EQ(list.quads[1].effects, UiEffects{});
    // The two quads have different textures, the coin and none, so they cannot share a call.
    EXPECT_EQ(renderer->UiDrawCallsLastFrame(), 2u) << "one draw call a texture's run";
}

// The square spans 540 to 740 and 260 to 460, so a horizontal quarter from the left ends at 540 +
// 0.25 x 200 = 590. A radial quarter clockwise from the top covers the top-right quadrant, and
// anticlockwise the top-left one. An amount that is not a number draws nothing, as 0 does.
TEST_F(UiDrawTest, AFilledImageDrawsItsAmountFromItsOrigin) {
    ui::Canvas& canvas = MakeCanvas("Canvas");
    ui::Image& image = *Element(canvas, "Bar", kSquare).GetComponent<ui::Image>();
    using ui::FillMethod;
    using ui::FillOrigin;
    const struct {
        FillMethod method;
        FillOrigin origin;
        bool clockwise;
        float amount;
        // A partial radial fill here has one quad for each eighth of a turn: 2 for 0.25, 4 for 0.5
        // and 6 for 0.75. A full one falls back to the single plain quad.
        std::size_t quads;
        // The filled part's bounds on screen.
        glm::vec2 min, max;
    } cases[] = {
        {FillMethod::None, FillOrigin::Left, true, 0.3f, 1, {540, 260}, {740, 460}},
        {FillMethod::Horizontal, FillOrigin::Left, true, 0.25f, 1, {540, 260}, {590, 460}},
        {FillMethod::Horizontal, FillOrigin::Right, true, 0.25f, 1, {690, 260}, {740, 460}},
        {FillMethod::Vertical, FillOrigin::Bottom, true, 0.5f, 1, {540, 360}, {740, 460}},
        {FillMethod::Vertical, FillOrigin::Top, true, 0.1f, 1, {540, 260}, {740, 280}},
        {FillMethod::Horizontal, FillOrigin::Left, true, 0.0f, 0, {}, {}},
        {FillMethod::Radial, FillOrigin::Left, true, std::nanf(""), 0, {}, {}},
        {FillMethod::Radial, FillOrigin::Top, true, 0.25f, 2, {640, 260}, {740, 360}},
        {FillMethod::Radial, FillOrigin::Top, false, 0.25f, 2, {540, 260}, {640, 360}},
        {FillMethod::Radial, FillOrigin::Bottom, true, 0.5f, 4, {540, 260}, {640, 460}},
        {FillMethod::Radial, FillOrigin::Right, true, 0.75f, 6, {540, 260}, {740, 460}},
        {FillMethod::Radial, FillOrigin::Left, true, 1.0f, 1, {540, 260}, {740, 460}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.method) << " from " << int(c.origin) << " at " << c.amount
                                          << (c.clockwise ? " clockwise" : ""));
        // One image serves every case, so all four settings are written each time and none is left
        // over from the case before.
        image.SetFillMethod(c.method);
        image.SetFillOrigin(c.origin);
        image.SetFillClockwise(c.clockwise);
        image.SetFillAmount(c.amount);
        Frame();
        const std::vector<UiQuad>& quads = renderer->LastUi().quads;
        ASSERT_EQ(quads.size(), c.quads);
        // Without quads the bounds would keep their starting values, and there is nothing to
        // measure.
        if (quads.empty()) continue;
        // Started inside out, so that the first corner replaces both.
        glm::vec2 min{1e9f}, max{-1e9f};
        float area = 0.0f;
        // Bounds alone cannot tell a radial 0.75 from a full square, as both reach all four sides;
        // the summed area can.
        for (const UiQuad& quad : quads) {
            area += Area(quad);
            for (std::size_t k = 0; k < 4; ++k) {
                min = glm::min(min, quad.corners[k]);
                max = glm::max(max, quad.corners[k]);
                // Each corner samples the image where it lies in the rectangle.
                EXPECT_NEAR(quad.uvs[k].x, (quad.corners[k].x - 540) / 200, 1e-4f);
                // 260 is the square's top edge, so v is 0 there and 1 at 460.
                EXPECT_NEAR(quad.uvs[k].y, (quad.corners[k].y - 260) / 200, 1e-4f);
            }
        }
        EXPECT_NEAR(min.x, c.min.x, 1e-3f);
        EXPECT_NEAR(min.y, c.min.y, 1e-3f);
        EXPECT_NEAR(max.x, c.max.x, 1e-3f);
        EXPECT_NEAR(max.y, c.max.y, 1e-3f);
        // Eighths of a turn of a square cover eighths of it.
        const float amount = c.method == FillMethod::None ? 1.0f : c.amount;
        EXPECT_NEAR(area, amount * 200 * 200, 1.0f);
    }
}

TEST_F(UiDrawTest, AWorldSpaceCanvasIsDrawnWhereTheCameraSeesItAndBelowTheScreensUi) {
    // A 2 m by 1 m sign 10 m ahead of the camera, square on to it: about 124 by 62 pixels.
    CameraView view;
    view.pose.position = {0, 0, -10};
    renderer->SetCameraView(view);
    ui::Canvas* sign = nullptr;
    // 200 x 100 units at 0.01 metres a unit make the 2 m by 1 m sign, centred on the world's
    // origin.
    GameObject& signObject = Build("Sign", [&](GameObject& o) {
        o.AddComponent<ui::RectTransform>([](ui::RectTransform& r) { r.SetSizeDelta({200, 100}); });
        sign = &o.AddComponent<ui::Canvas>([](ui::Canvas& c) {
            c.SetRenderMode(ui::CanvasRenderMode::WorldSpace);
            c.SetMetresPerUnit(0.01f);
        });
    });
    GameObject& panel = Element(signObject, "Panel", kFull, {0.4f, 0, 0, 1});
    // The low sort order does not put this canvas beneath the sign: the quad of the world-space
    // canvas still comes first in the list.
    ui::Canvas& screen = MakeCanvas("Screen", {1280, 720}, -5);
    GameObject& hud =
        Element(screen, "Hud", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20}}, {0.8f, 0, 0, 1});
    Frame();
    EXPECT_THAT(Reds(renderer->LastUi()), ElementsAre(0.4f, 0.8f));

    const UiQuad& quad = renderer->LastUi().quads[0];
    for (std::size_t k = 0; k < 4; ++k) {
        // Corners go round from the bottom-left: (-1, -0.5), (1, -0.5), (1, 0.5), (-1, 0.5), half
        // the sign's size to each side of its middle.
        const glm::vec2 metres = glm::vec2(k == 1 || k == 2 ? 1.0f : -1.0f, k >= 2 ? 0.5f : -0.5f);
        // The expected place comes from projecting the corner through the same camera view. The
        // result is optional, so it is checked before it is read.
        const std::optional<ScreenPoint> expected =
            WorldToScreen(view, {1280, 720}, {metres.x, metres.y, 0.0f});
        ASSERT_TRUE(expected.has_value());
        EXPECT_NEAR(quad.corners[k].x, expected->x, 1e-2f);
        EXPECT_NEAR(quad.corners[k].y, expected->y, 1e-2f);
    }
    // The HUD's square covers the sign's middle: a pointer there hits the HUD, beside it the sign.
    EXPECT_EQ(ui->Raycast({640, 360}), &hud);
    const std::optional<ScreenPoint> insideSign = WorldToScreen(view, {1280, 720}, {0.9f, 0.4f, 0.0f});
    EXPECT_EQ(ui->Raycast({insideSign->x, insideSign->y}), &panel);
    // 1.1 m is 0.1 m past the sign's right edge at 1 m, and no other element lies there.
    const std::optional<ScreenPoint> outside = WorldToScreen(view, {1280, 720}, {1.1f, 0.4f, 0.0f});
    EXPECT_EQ(ui->Raycast({outside->x, outside->y}), nullptr);

    // Seen from behind the camera's back, nothing is drawn.
    signObject.SetPosition({0, 0, -20});
    // The camera stays at z = -10 and sees the sign at 0, so at -20 the sign is behind it. A new
    // frame is needed for the draw list to follow the move.
    Frame();
    EXPECT_THAT(Reds(renderer->LastUi()), ElementsAre(0.8f));
    EXPECT_FALSE(sign->ScreenToCanvas({640, 360}).has_value()) << "nor hit";
}

} // namespace
} // namespace rl::test
