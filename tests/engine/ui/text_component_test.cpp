// The Text component in a UI: its glyphs drawn from its font's shared atlas in its rectangle, what
// changes at run time, inline sprites; LocalizedText following the locale; and the designer data
// that cannot be drawn, as errors naming the file and field.

#include "engine/assets/content.h"
#include "engine/assets/template.h"
#include "engine/ui/font_atlases.h"
#include "engine/ui/locales.h"
#include "engine/ui/localized_text.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_world.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_content.h"
#include "tests/support/unshared_font.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

namespace rl::test {
using namespace rl::ui;
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::filesystem::path kContent = RIDGELINE_CONTENT_DIR;
const std::string kFontPath = "fonts/DejaVuSans-Bold.ttf";

// 200 x 200 pixels from (540, 260) to (740, 460) on a 1280 x 720 screen, a pixel a unit.
const Placement kSquare{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}};

// The box around the corners of a set of quads. It starts inside out, so the first corner sets
// both ends; with no quads it stays that way, min above max, so callers need to know that
// something was drawn.
struct Extent {
    glm::vec2 min{1e9f};
    glm::vec2 max{-1e9f};
};

Extent ExtentOf(const std::vector<UiQuad>& quads) {
    Extent extent;
    for (const UiQuad& quad : quads)
        for (glm::vec2 corner : quad.corners) {
            extent.min = glm::min(extent.min, corner);
            extent.max = glm::max(extent.max, corner);
        }
    return extent;
}

class TextTest : public UiWorldTest {
protected:
    TextTest() {
        SetScreen(1280, 720);
        // `font` already exists here although it is declared last, because its initializer runs
        // before the constructor's body. Its data is in place before any Text refers to it.
        ImportAccess::SetData(font, UnsharedGameFont());
    }

    ui::Text& MakeText(const std::string& text, float size = 32.0f) {
        ui::Canvas& canvas = MakeCanvas("Canvas");
        GameObject& element = Element(canvas, "Label", kSquare, {}, false, [&](GameObject& object) {
            object.AddComponent<ui::Text>([&](ui::Text& t) {
                t.SetFont(RefTo(font));
                t.SetText(text);
                t.SetFontSize(size);
            });
        });
        return *element.GetComponent<ui::Text>();
    }

    // Runs one frame and returns the renderer's list by reference. The list speaks for the latest
    // frame, so a test that compares two frames has to copy the first.
    const std::vector<UiQuad>& Drawn() {
        Frame();
        return renderer->LastUi().quads;
    }

    // Asks the cache the Text draws from, so the coverage pointer can be compared with a quad's to
    // show that the atlas is shared. A height not yet held is baked by this call and then counts
    // in Cache().Size().
    const FontAtlas& Atlas(int pixelHeight) {
        return world.FindSystem<ui::FontAtlases>()->Cache().Get(font.SharedData(), pixelHeight);
    }

    rl::Font& font = world.CreateAsset<rl::Font>(kFontPath);
};

TEST_F(TextTest, GlyphsComeFromTheFontsAtlasInsideTheRectangle) {
    ui::Text& text = MakeText("Hello");
    text.SetAlignment(ui::HorizontalAlignment::Center, ui::VerticalAlignment::Middle);
    text.SetColor({0.2f, 0.4f, 0.6f, 1});
    const std::vector<UiQuad>& quads = Drawn();
    ASSERT_EQ(quads.size(), 5u);
    for (const UiQuad& quad : quads) {
        EXPECT_EQ(quad.texture.owner, font.Id());
        EXPECT_EQ(quad.texture.coverage, Atlas(32).coverage.get()) << "one atlas for the font at 32 px";
        EXPECT_EQ(quad.color, glm::vec4(0.2f, 0.4f, 0.6f, 1));
        // Screen y grows downwards, so the bottom corner has the larger y, and the texture's v
        // runs the same way.
        ASSERT_GT(quad.corners[0].y, quad.corners[2].y) << "from the bottom left corner to the top right";
        EXPECT_GT(quad.uvs[0].y, quad.uvs[2].y) << "the glyph's bottom at the bottom, not upside down";
    }
    const Extent extent = ExtentOf(quads);
    EXPECT_NEAR((extent.min.x + extent.max.x) / 2, 640.0f, 2.0f) << "centred";
    // Allows ink from y 330 to 390, a band of 60 around the middle at 360: enough for one 32 px
    // line, but not for text at the top or bottom of the square.
    EXPECT_GT(extent.min.y, 260.0f + 70.0f);
    EXPECT_LT(extent.max.y, 460.0f - 70.0f);
    // 'H' is drawn as large as its glyph in the atlas.
    const AtlasGlyph& h = Atlas(32).Glyph(U'H');
    EXPECT_FLOAT_EQ(quads[0].corners[2].x - quads[0].corners[0].x, float(h.size.x));
    EXPECT_FLOAT_EQ(quads[0].corners[0].y - quads[0].corners[2].y, float(h.size.y));
}

TEST_F(TextTest, WhatChangesAtRunTimeIsDrawnTheNextFrame) {
    ui::Text& text = MakeText("Hello");
    const float hHeight = float(Atlas(32).Glyph(U'H').size.y);
    // The cases run in order on one Text, and each starts from what the last one left: the size of
    // 64 still holds for the alignment and the line break, and is the bound that best fit has to
    // beat. Moving or dropping a case can change what later ones see.
    const struct {
        const char* what;
        std::function<void()> change;
        std::function<void(const std::vector<UiQuad>&)> expect;
    } cases[] = {
        {"the text", [&] { text.SetText("Hi"); }, [](const auto& q) { EXPECT_EQ(q.size(), 2u); }},
        {"the colour",
         [&] {
             text.SetColor({1, 0, 0, 0.5f});
         },
         [](const auto& q) { EXPECT_EQ(q[0].color, glm::vec4(1, 0, 0, 0.5f)); }},
        {"the size", [&] { text.SetFontSize(64); },
         [&](const auto& q) { EXPECT_NEAR(q[0].corners[0].y - q[0].corners[2].y, 2 * hHeight, 2.0f); }},
        {"the alignment",
         [&] { text.SetAlignment(ui::HorizontalAlignment::Right, ui::VerticalAlignment::Bottom); },
         [](const auto& q) {
             EXPECT_NEAR(ExtentOf(q).max.x, 740.0f, 6.0f);
             // The looser tolerance leaves room for the descent: the line ends at the bottom edge,
             // while the letters of `Hi` stand on the baseline above it.
             EXPECT_NEAR(ExtentOf(q).max.y, 460.0f, 20.0f);
         }},
        {"a line break", [&] { text.SetText("Hi\nHi"); },
         [](const auto& q) {
             // The line break has no quad, so index 2 is the second `H`, whose top has to lie
             // under the bottom of the first.
             EXPECT_GT(q[2].corners[2].y, q[0].corners[0].y) << "the second line wholly below the first";
         }},
        {"best fit",
         [&] {
             text.SetText("Hi");
             text.SetBestFit(true, 10, 300);
         },
         [&](const auto& q) {
             EXPECT_GT(text.LastLayout().size, 64);
             EXPECT_TRUE(text.LastLayout().fits);
             EXPECT_LE(ExtentOf(q).max.x - ExtentOf(q).min.x, 200.0f);
         }},
        {"no text", [&] { text.SetText(""); }, [](const auto& q) { EXPECT_TRUE(q.empty()); }},
        {"no font",
         [&] {
             // Puts text back first, or the empty string of the case before would draw nothing
             // whatever the font.
             text.SetText("Hi");
             text.SetFont({});
         },
         [](const auto& q) { EXPECT_TRUE(q.empty()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        c.expect(Drawn());
    }
}

TEST_F(TextTest, InlineSpritesDrawFromTheSheetAndTheRestFromTheAtlas) {
    rl::Image& sheet = world.CreateAsset<rl::Image>("ui/icons.png");
    ImportAccess::SetData(sheet,
                          std::make_shared<const ImageData>(ImageData{4, 4, std::vector<uint8_t>(64, 255)}));
    ui::Text& text = MakeText("1<sprite=3>2");
    text.SetSpriteSheet(RefTo(sheet), 2, 2);
    const std::vector<UiQuad>& quads = Drawn();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].texture.coverage, Atlas(32).coverage.get());
    EXPECT_EQ(quads[1].texture.image, &sheet.Data());
    EXPECT_EQ(quads[1].texture.owner, sheet.Id());
    EXPECT_EQ(quads[1].uvs[0], glm::vec2(0.5f, 1.0f)) << "sprite 3, the sheet's bottom right quarter";
    EXPECT_EQ(quads[1].uvs[2], glm::vec2(1.0f, 0.5f));
    const FontMetrics metrics = Atlas(32).metrics;
    // The descent is negative, so subtracting it adds its depth: the sprite reaches from the
    // bottom of the descent to the top of the ascent.
    EXPECT_FLOAT_EQ(quads[1].corners[0].y - quads[1].corners[2].y, metrics.ascent - metrics.descent);
    EXPECT_EQ(quads[2].texture.coverage, Atlas(32).coverage.get());
}

TEST_F(TextTest, AtlasesGoWhenNoTextDrawsWithThemOrTheirFontsAssetGoes) {
    ui::Text& text = MakeText("Hi");
    ui::FontAtlases& atlases = *world.FindSystem<ui::FontAtlases>();
    const std::vector<UiQuad> before = Drawn();
    text.SetEnabled(false);
    // Exactly as many frames as an unused atlas may last.
    for (int frame = 0; frame < ui::FontAtlases::kIdleFrames; ++frame)
        Frame();
    EXPECT_EQ(atlases.Cache().Size(), 0u) << "a hidden text's atlas goes";
    text.SetEnabled(true);
    const std::vector<UiQuad> after = Drawn();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].uvs, before[i].uvs) << "baked again, the same";
        EXPECT_EQ(after[i].texture.coverage, Atlas(32).coverage.get());
    }
    // Still one: the Atlas(32) calls in the loop found the atlas the Text had baked and added
    // none.
    EXPECT_EQ(atlases.Cache().Size(), 1u);
    // The Text stays while its font goes. The atlas has to be dropped within the single frame that
    // Drawn runs, with no wait for idle frames.
    world.DestroyAsset(font);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(atlases.Cache().Size(), 0u);
}

// [SECTION] Designer data and locales

class TextContentTest : public ::testing::Test {
protected:
    // A call of its own, so that a test can first write the files that should be there when the
    // world starts, as the locale test does with its tables. It must come before any use of
    // `world`, which is null until then.
    void Start() {
        std::filesystem::create_directories(folder.Root() / "fonts");
        std::filesystem::copy_file(kContent / kFontPath, folder.Root() / kFontPath,
                                   std::filesystem::copy_options::overwrite_existing);
        world = std::make_unique<World>(WorldServices{&store, nullptr, folder.Root()});
        RegisterHeadlessSystems(*world);
        world->RegisterScene("test", [](Scene&) {});
        world->LoadScene("test");
    }

    // Makes a template with a Text on the child `Label`. `fields` follows `_font` and gets its
    // comma here when it is not empty; `more` goes in unchanged after the Text and has to bring
    // its own comma. In error paths the Text is /template/children/0/components/1, and a component
    // from `more` is number 2.
    static std::string Label(const std::string& fields, const std::string& more = "") {
        return R"({"template": {"name": "Hud", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
            "children": [{"name": "Label", "components": [
                {"type": "RectTransform", "fields": {"_sizeDelta": [400, 100]}},
                {"type": "Text", "fields": {"_font": {"asset": "fonts/DejaVuSans-Bold.ttf"})" +
               (fields.empty() ? "" : ", " + fields) + R"(}})" + more + "]}]}}";
    }

    TempContent folder;
    MemoryKeyValueStore store;
    // Declared after `store` and `folder`, so it is destroyed before them; the world is given a
    // pointer to `store`.
    std::unique_ptr<World> world;
};

TEST_F(TextContentTest, ALocalizedTextFollowsTheLocaleWithItsArguments) {
    // `{0:0}` shows the first argument as a whole number, 2.6 as 3 and 7.4 as 7. `bad` asks for a
    // second argument, which the label does not have.
    folder.Write("locales/en.strings",
                 R"({"name": "English", "strings": {"level": "Level {0:0}", "bad": "{1}"}})");
    folder.Write("locales/de.strings", R"({"name": "Deutsch", "strings": {"level": "Stufe {0:0}"}})");
    folder.Write("hud.json",
                 Label(R"("_fontSize": 24)",
                       R"(, {"type": "LocalizedText", "fields": {"_key": "level", "_arguments": ["2.6"]}})"));
    Start();
    std::vector<ContentError> errors;
    Template* hud = world->GetContent().LoadTemplate("hud.json", errors);
    ASSERT_NE(hud, nullptr) << ::testing::PrintToString(errors);
    GameObject& root = hud->Instantiate(*world, *world->ActiveScene());
    ui::Text& text = *root.Child(0).GetComponent<ui::Text>();
    ui::LocalizedText& localized = *root.Child(0).GetComponent<ui::LocalizedText>();
    ui::Locales& locales = *world->FindSystem<ui::Locales>();
    EXPECT_EQ(text.GetText(), "") << "nothing until the tables are in";
    locales.WaitUntilReady();
    EXPECT_EQ(text.GetText(), "Level 3");

    locales.Select("de");
    EXPECT_EQ(text.GetText(), "Stufe 3");
    localized.SetArguments({7.4});
    EXPECT_EQ(text.GetText(), "Stufe 7");
    localized.SetEnabled(false);
    locales.Select("en");
    EXPECT_EQ(text.GetText(), "Stufe 7") << "a disabled one is left alone";
    // Enabling it again brings in the locale selected meanwhile, with the arguments set earlier.
    localized.SetEnabled(true);
    EXPECT_EQ(text.GetText(), "Level 7");

    // Started only now, so that the error count below takes in nothing from before.
    LogCapture log;
    localized.SetKey("bad");
    EXPECT_EQ(text.GetText(), "{1}") << "shown as it is";
    ASSERT_EQ(log.LinesAt("error").size(), 1u);
    EXPECT_THAT(log.LinesAt("error")[0], HasSubstr("'bad' in locale 'en' does not format"));
    // A key found in neither table is itself shown as the text.
    localized.SetKey("nowhere");
    EXPECT_EQ(text.GetText(), "nowhere");

    world->Step(1.0 / 60.0);
    EXPECT_FALSE(world->FindSystem<HeadlessRenderer>()->LastUi().quads.empty());
}

TEST_F(TextContentTest, TextThatCannotBeDrawnIsAnErrorNamingTheFileAndField) {
    // Each entry is expected to give a single error, so the whole list can be compared. The rows
    // case sets the columns alone, which leaves the rows at 0; negative columns are refused even
    // without a sheet.
    const struct {
        std::string json;
        ContentError expected;
    } cases[] = {
        {R"({"template": {"components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"_text": "x"}}]}})",
         {"bad.json", "/template/components/1/fields/_font", "expected a font (a .ttf file), found none"}},
        {Label(R"("_fontSize": 0)"),
         {"bad.json", "/template/children/0/components/1/fields/_fontSize",
          "expected a size above 0 and at most 512, found 0"}},
        {Label(R"("_bestFit": true, "_minSize": 30, "_maxSize": 20)"),
         {"bad.json", "/template/children/0/components/1/fields/_maxSize",
          "expected at least _minSize (30), found 20"}},
        {Label(R"("_spriteSheet": {"asset": "fonts/sheet.png"}, "_spriteColumns": 4)"),
         {"bad.json", "/template/children/0/components/1/fields/_spriteRows",
          "expected 1 or more with a sprite sheet, found 0"}},
        {Label(R"("_spriteColumns": -1)"),
         {"bad.json", "/template/children/0/components/1/fields/_spriteColumns",
          "expected 0 or more with a sprite sheet, found -1"}},
        {Label(R"("_horizontalAlignment": "Justified")"),
         {"bad.json", "/template/children/0/components/1/fields/_horizontalAlignment",
          "expected a HorizontalAlignment (Left, Center, Right), found the unknown name \"Justified\""}},
        {R"({"template": {"components": [{"type": "LocalizedText", "fields": {"_key": "level"}}]}})",
         {"bad.json", "/template/components/0/fields",
          "expected a Text on the LocalizedText's object, found none"}},
        {Label("", R"(, {"type": "LocalizedText"})"),
         {"bad.json", "/template/children/0/components/2/fields/_key",
          "expected the key of a text, found \"\""}},
    };
    Start();
    const unsigned char pixel[] = {255, 255, 255, 255};
    // The sheet has to be a real image, so that the error in its case is about the rows and not
    // about the asset. The call returns 0 when it cannot write.
    ASSERT_NE(stbi_write_png((folder.Root() / "fonts/sheet.png").c_str(), 1, 1, 4, pixel, 4), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.jsonPath);
        // Each case writes over the same file, so the loader has to read it anew and not hand back
        // an earlier result.
        folder.Write("bad.json", c.json);
        std::vector<ContentError> errors;
        EXPECT_EQ(world->GetContent().LoadTemplate("bad.json", errors), nullptr);
        EXPECT_THAT(errors, ElementsAre(c.expected));
    }
}

} // namespace
} // namespace rl::test
