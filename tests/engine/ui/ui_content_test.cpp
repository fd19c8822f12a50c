// The UI as designer data: a canvas with its elements read from a template and laid out as it
// says, and what cannot be laid out or drawn is an error naming the file and the field.

#include "engine/assets/content.h"
#include "engine/assets/template.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_group.h"
#include "tests/engine/ui/ui_world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class UiContentTest : public UiWorldTest {};

// Follows designer data all the way: the image and the template are written to the folder, loaded,
// instantiated and stepped for one frame, and then the canvas, the rectangles and the drawn quad
// are compared with values worked out by hand.
TEST_F(UiContentTest, AScreenFromDesignerDataIsLaidOutAndDrawnAsItSays) {
    // A 2 x 1 PNG: a red pixel and a blue one.
    const unsigned char pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};
    // The last argument is the bytes in a row, 2 pixels of 4 bytes. The function returns 0 on
    // failure, and the image must exist before the template that refers to it is loaded.
    ASSERT_NE(stbi_write_png((folder.Root() / "coin.png").c_str(), 2, 1, 4, pixels, 8), 0);
    // Coins hangs from the top-left corner and carries everything that changes its quad: a sprite,
    // a half fill, a tint from a disabled button and a group's alpha. Row stretches along the
    // bottom edge and places A and B itself. The button finds its image through the id "coin".
    folder.Write("hud.json", R"({"template": {"name": "Hud", "components": [
        {"type": "RectTransform"},
        {"type": "Canvas", "fields": {"_referenceResolution": [640, 360], "_matchWidthOrHeight": 1, "_sortOrder": 3}}],
      "children": [
        {"name": "Coins", "components": [
            {"type": "RectTransform", "fields": {"_anchorMin": [0, 1], "_anchorMax": [0, 1], "_pivot": [0, 1],
                "_anchoredPosition": [10, -10], "_sizeDelta": [40, 20]}},
            {"type": "UiImage", "id": "coin", "fields": {"_sprite": {"asset": "coin.png"}, "_color": "#FFFFFF80",
                "_fillMethod": "Horizontal", "_fillOrigin": "Left", "_fillAmount": 0.5, "_greyscale": true}},
            {"type": "Button", "fields": {"_targetGraphic": {"ref": "coin"}, "_transition": "ColorTint",
                "_disabledColor": "#808080", "_interactable": false}},
            {"type": "CanvasGroup", "fields": {"_alpha": 0.5}}]},
        {"name": "Row", "components": [
            {"type": "RectTransform", "fields": {"_anchorMin": [0, 0], "_anchorMax": [1, 0], "_pivot": [0.5, 0],
                "_sizeDelta": [0, 50]}},
            {"type": "HorizontalLayoutGroup", "fields": {"_padding": [5, 5, 5, 5], "_spacing": 10,
                "_childAlignment": "MiddleCenter", "_controlChildHeight": true}}],
          "children": [
            {"name": "A", "components": [{"type": "RectTransform", "fields": {"_sizeDelta": [30, 1]}}]},
            {"name": "B", "components": [{"type": "RectTransform", "fields": {"_sizeDelta": [50, 1]}}]}]}]}})");
    std::vector<ContentError> errors;
    Template* hud = world.GetContent().LoadTemplate("hud.json", errors);
    // Fatal, because the template is dereferenced next; the errors are printed to show what was
    // refused.
    ASSERT_NE(hud, nullptr) << ::testing::PrintToString(errors);
    GameObject& root = hud->Instantiate(world, *world.ActiveScene());
    // The frame lays out the elements and hands the draw list to the renderer, and the checks
    // below read the results of both.
    world.Step(1.0 / 60.0);

    // 1280 x 720 on a 640 x 360 reference: 2 pixels a unit.
    const auto& canvas = *root.GetComponent<ui::Canvas>();
    // Width and height both give 2 (1280 / 640 and 720 / 360), so the scale is the same whichever
    // side is matched.
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 2.0f);
    EXPECT_EQ(canvas.SortOrder(), 3);
    // In units, Coins starts 10 in from the left and 10 down from the top and is 40 x 20. Times 2
    // that is 20 to 100 across and 20 to 60 down, as screen y grows downwards.
    const ui::Rect coins = root.Child(0).GetComponent<ui::RectTransform>()->ScreenRect();
    EXPECT_EQ(coins.min, glm::vec2(20, 20));
    EXPECT_EQ(coins.max, glm::vec2(100, 60));
    const GameObject& row = root.Child(1);
    // Canvas units with y growing upwards. A, the spacing and B take 30 + 10 + 50 = 90 units,
    // centred on 320, so A starts at 275 and B at 275 + 30 + 10 = 315. The group controls the
    // height: 50 less the padding of 5 on each side gives 5 to 45, in place of the 1 in the data.
    EXPECT_EQ(row.Child(0).GetComponent<ui::RectTransform>()->CanvasRect(), (ui::Rect{{275, 5}, {305, 45}}));
    EXPECT_EQ(row.Child(1).GetComponent<ui::RectTransform>()->CanvasRect(), (ui::Rect{{315, 5}, {365, 45}}));

    const std::vector<UiQuad>& quads = world.FindSystem<HeadlessRenderer>()->LastUi().quads;
    // Coins is the one object with an image. Row, A and B take part in the layout but add no quad.
    ASSERT_EQ(quads.size(), 1u);
    const UiQuad& coin = quads[0];
    ASSERT_NE(coin.texture.image, nullptr);
    EXPECT_EQ(coin.texture.image->width, 2);
    // The second pixel is the blue one, which shows that the file was decoded with its columns in
    // order.
    EXPECT_EQ(coin.texture.image->PixelAt(1, 0), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_FLOAT_EQ(coin.corners[1].x - coin.corners[0].x, 40.0f) << "half of its 80 pixels filled";
    // The disabled colour #808080 is 128 of 255 in each channel and multiplies the white image.
    // Alpha is the image's own 0x80, or 128 of 255, times the group's 0.5; the disabled colour
    // names no alpha and leaves it as it is.
    const float grey = 128.0f / 255.0f;
    EXPECT_EQ(coin.color, glm::vec4(grey, grey, grey, 0.5f * 128.0f / 255.0f))
        << "disabled, in a group at 0.5";
    EXPECT_EQ(coin.effects.greyscale, 1.0f);
}

// Each case is a list of components for a single object, and the number in the expected path is
// the component's index in that list: 0 for the RectTransform, 1 for the one after it. A fault
// between two fields is reported at one of them, as with the anchors the wrong way round, and a
// missing RectTransform at the canvas's fields as a whole.
TEST_F(UiContentTest, WhatCannotBeLaidOutOrDrawnIsAnErrorNamingTheFileAndField) {
    const struct {
        const char* what;
        const char* components;
        // Compared as a whole: the file, the path to the field and the full message, including the
        // value found.
        ContentError expected;
    } cases[] = {
        {"an anchor past 1",
         R"({"type": "RectTransform", "fields": {"_anchorMin": [0, 1.5]}})",
         {"bad.json", "/template/components/0/fields/_anchorMin",
          "expected each of x and y from 0 to 1, found [0, 1.5]"}},
        {"an anchor below 0",
         R"({"type": "RectTransform", "fields": {"_anchorMax": [-0.1, 1]}})",
         {"bad.json", "/template/components/0/fields/_anchorMax",
          "expected each of x and y from 0 to 1, found [-0.1, 1]"}},
        {"anchors the wrong way round",
         R"({"type": "RectTransform", "fields": {"_anchorMin": [0.8, 0], "_anchorMax": [0.2, 1]}})",
         {"bad.json", "/template/components/0/fields/_anchorMax",
          "expected anchors at or above _anchorMin [0.8, 0], found [0.2, 1]"}},
        {"a fill amount past 1",
         R"({"type": "RectTransform"}, {"type": "UiImage", "fields": {"_fillAmount": 2}})",
         {"bad.json", "/template/components/1/fields/_fillAmount", "expected a number from 0 to 1, found 2"}},
        {"a shine below 0",
         R"({"type": "RectTransform"}, {"type": "UiImage", "fields": {"_shineStrength": -1}})",
         {"bad.json", "/template/components/1/fields/_shineStrength",
          "expected a number from 0 to 1, found -1"}},
        {"a negative spacing",
         R"({"type": "RectTransform"}, {"type": "VerticalLayoutGroup", "fields": {"_spacing": -4}})",
         {"bad.json", "/template/components/1/fields/_spacing", "expected a number at least 0, found -4"}},
        {"a negative padding",
         R"({"type": "RectTransform"}, {"type": "HorizontalLayoutGroup", "fields": {"_padding": [0, -1, 0, 0]}})",
         {"bad.json", "/template/components/1/fields/_padding",
          "expected every side at least 0, found [0, -1, 0, 0]"}},
        {"a negative cell",
         R"({"type": "RectTransform"}, {"type": "GridLayoutGroup", "fields": {"_cellSize": [10, -10]}})",
         {"bad.json", "/template/components/1/fields/_cellSize",
          "expected sizes at least 0, found [10, -10]"}},
        {"a negative column count",
         R"({"type": "RectTransform"}, {"type": "GridLayoutGroup", "fields": {"_columns": -2}})",
         {"bad.json", "/template/components/1/fields/_columns", "expected at least 0, found -2"}},
        {"a group's alpha past 1",
         R"({"type": "RectTransform"}, {"type": "CanvasGroup", "fields": {"_alpha": 1.5}})",
         {"bad.json", "/template/components/1/fields/_alpha", "expected a number from 0 to 1, found 1.5"}},
        {"a flat reference resolution",
         R"({"type": "RectTransform"}, {"type": "Canvas", "fields": {"_referenceResolution": [1280, 0]}})",
         {"bad.json", "/template/components/1/fields/_referenceResolution",
          "expected both sides above 0, found [1280, 0]"}},
        {"a canvas without a rect transform",
         R"({"type": "Canvas"})",
         {"bad.json", "/template/components/0/fields",
          "expected a RectTransform on the canvas's object, found none"}},
        {"an unknown fill method",
         R"({"type": "RectTransform"}, {"type": "UiImage", "fields": {"_fillMethod": "Spiral"}})",
         {"bad.json", "/template/components/1/fields/_fillMethod",
          "expected a FillMethod (None, Horizontal, Vertical, Radial), found the unknown name \"Spiral\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same file name is written again for each case, so a load has to read the file
        // afresh: a result kept from the case before would bring the wrong error.
        folder.Write("bad.json", std::string(R"({"template": {"components": [)") + c.components + "]}}");
        // Declared inside the loop so that errors of an earlier case cannot be counted.
        std::vector<ContentError> errors;
        EXPECT_EQ(world.GetContent().LoadTemplate("bad.json", errors), nullptr);
        // Matches a list of exactly one error, so a second one caused by the same fault would fail
        // the case.
        EXPECT_THAT(errors, ElementsAre(c.expected));
    }
}

} // namespace
} // namespace rl::test
