// Text laid out in a box with the synthetic atlas (synthetic_atlas.h: at 20 px every character is
// 10 px wide, lines are 24 px apart and 20 px high), so that every expected position can be
// worked out by hand; and once with the game's font for its kerning.

#include "engine/ui/text_layout.h"
#include "tests/engine/ui/synthetic_atlas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace rl::test {
using namespace rl::ui;
namespace {

using ::testing::ElementsAreArray;

// The characters of each line, read back from the quads (spaces have none), top line first.
std::vector<std::u32string> LineTexts(const TextLayout& layout) {
    std::map<float, std::u32string> byTop;
    for (const TextQuad& quad : layout.quads)
        byTop[quad.min.y] += quad.sprite ? U'#' : CharacterAt(quad.uvMin);
    std::vector<std::u32string> lines;
    for (auto& [top, text] : byTop)
        lines.push_back(text);
    return lines;
}

TextLayout Layout(std::string_view text, TextStyle style, glm::vec2 box) {
    SyntheticAtlases atlases;
    return LayoutText(text, std::ref(atlases), style, box);
}

TextStyle Sized(int size, bool wrap = true) {
    TextStyle style;
    style.size = size;
    style.wrap = wrap;
    return style;
}

TEST(TextLayoutTest, LinesBreakAtSpacesNewlinesAndInsideWordsTooLongForTheBox) {
    const struct {
        const char* text;
        float width;
        bool wrap;
        std::vector<std::u32string> lines; // as LineTexts reads them
        int lineCount;                     // empty lines included
        bool fits;
    } cases[] = {
        {"abc de fgh", 100, true, {U"abcdefgh"}, 1, true},          // exactly the box's width
        {"abc de fgh", 99, true, {U"abcde", U"fgh"}, 2, true},      // "abc de" is 60 px
        {"abc de fgh", 59, true, {U"abc", U"de", U"fgh"}, 3, true}, // "de fgh" is 60 px
        {"abc de fgh", 25, true, {U"ab", U"c", U"de", U"fg", U"h"}, 5, true},
        {"abc de fgh", 25, false, {U"abcdefgh"}, 1, false},      // runs on past the box
        {"ab   cd", 45, true, {U"ab", U"cd"}, 2, true},          // spaces may pass the edge
        {"a\nb\r\n\nc", 100, true, {U"a", U"b", U"c"}, 4, true}, // an empty line counts
        {"abcdefghijklmnop", 5, true, std::vector<std::u32string>(16, U"x"), 16, false}, // a character a line
        {"", 100, true, {}, 0, true},
        {"\n", 100, true, {}, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        const TextLayout layout = Layout(c.text, Sized(20, c.wrap), {c.width, 1000});
        EXPECT_EQ(layout.lines, c.lineCount);
        EXPECT_EQ(layout.fits, c.fits);
        EXPECT_EQ(layout.size, 20);
        if (c.lines.size() == 16) {
            EXPECT_EQ(LineTexts(layout).size(), 16u);
            continue;
        }
        EXPECT_THAT(LineTexts(layout), ElementsAreArray(c.lines));
        if (!c.wrap) continue;
        for (const TextQuad& quad : layout.quads)
            EXPECT_LE(quad.max.x, c.width + 0.01f);
    }
}

TEST(TextLayoutTest, AlignmentPlacesEachLineInTheBox) {
    const struct {
        const char* text;
        HorizontalAlignment horizontal;
        VerticalAlignment vertical;
        std::vector<glm::vec2> lineStarts; // each line's first quad's top left corner
    } cases[] = {
        // "ab" is 20 px wide and a line 20 px high (16 above the baseline, 4 below) in 100 x 100.
        {"ab", HorizontalAlignment::Left, VerticalAlignment::Top, {{0, 0}}},
        {"ab", HorizontalAlignment::Center, VerticalAlignment::Middle, {{40, 40}}},
        {"ab", HorizontalAlignment::Right, VerticalAlignment::Bottom, {{80, 80}}},
        {"ab   ",
         HorizontalAlignment::Right,
         VerticalAlignment::Top,
         {{80, 0}}}, // trailing spaces take no room
        // Two lines, 24 px apart: 44 px in all.
        {"abc\nd", HorizontalAlignment::Center, VerticalAlignment::Middle, {{35, 28}, {45, 52}}},
        {"abc\nd", HorizontalAlignment::Right, VerticalAlignment::Bottom, {{70, 56}, {90, 80}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TextStyle style = Sized(20);
        style.horizontal = c.horizontal;
        style.vertical = c.vertical;
        const TextLayout layout = Layout(c.text, style, {100, 100});
        std::vector<glm::vec2> starts;
        for (const TextQuad& quad : layout.quads)
            if (starts.empty() || quad.min.y != starts.back().y) starts.push_back(quad.min);
        EXPECT_THAT(starts, ElementsAreArray(c.lineStarts));
    }
}

TEST(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
    const struct {
        const char* text;
        glm::vec2 box;
        bool wrap;
        int minSize, maxSize;
        int size;
        bool fits;
    } cases[] = {
        {"abcd efgh", {100, 30}, false, 10, 40, 22, true}, // 9 characters of s/2 in 100 px
        {"abcd efgh", {100, 60}, true, 10, 40, 27, true},  // two lines of 2.2 s in 60 px
        {"ab", {1000, 1000}, true, 10, 40, 40, true},      // the largest allowed
        {"abcd efgh", {10, 10}, true, 12, 40, 12, false},  // nothing fits: the smallest
        {"ab", {1000, 1000}, true, 40, 10, 40, true},      // the bounds either way round
        {"ab", {1000, 1000}, true, -5, 100000, kMaxGlyphPixelHeight, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.maxSize));
        TextStyle style = Sized(20, c.wrap);
        style.bestFit = true;
        style.minSize = c.minSize;
        style.maxSize = c.maxSize;
        const TextLayout layout = Layout(c.text, style, c.box);
        EXPECT_EQ(layout.size, c.size);
        EXPECT_EQ(layout.fits, c.fits);
        EXPECT_LE(layout.extent.y, c.fits ? c.box.y : 1e9f);
    }
}

TEST(TextLayoutTest, SpritesTakeALinesHeightAndBadTagsStayText) {
    TextStyle style = Sized(20);
    style.sprites = {2, 2};
    style.color = {1.0f, 0.0f, 0.0f, 0.5f};
    const TextLayout layout = Layout("a<sprite=2>b", style, {100, 100});
    ASSERT_EQ(layout.quads.size(), 3u);
    const TextQuad& sprite = layout.quads[1];
    EXPECT_TRUE(sprite.sprite);
    EXPECT_EQ(sprite.min, glm::vec2(10, 0));
    EXPECT_EQ(sprite.max, glm::vec2(30, 20)) << "from the ascent to the descent, square";
    EXPECT_EQ(sprite.uvMin, glm::vec2(0.0f, 0.5f)) << "sprite 2: the first of the second row";
    EXPECT_EQ(sprite.uvMax, glm::vec2(0.5f, 1.0f));
    EXPECT_EQ(sprite.color, (Color{1, 1, 1, 0.5f})) << "keeps its colours, fades with the text";
    EXPECT_EQ(layout.quads[0].color, style.color);
    EXPECT_EQ(layout.quads[2].min.x, 30.0f);

    const struct {
        const char* text;
        std::size_t quads;
    } literal[] = {{"<sprite=4>", 10}, {"<sprite=>", 9},    {"<sprite=-1>", 11},
                   {"<sprite=1", 9},   {"<sprite=1x>", 11}, {"<sprite=0000001>", 16}};
    for (const auto& c : literal) {
        SCOPED_TRACE(c.text);
        const TextLayout text = Layout(c.text, style, {1000, 100});
        EXPECT_EQ(text.quads.size(), c.quads);
        for (const TextQuad& quad : text.quads)
            EXPECT_FALSE(quad.sprite);
    }
    style.sprites = {};
    EXPECT_FALSE(Layout("<sprite=0>", style, {1000, 100}).quads.front().sprite) << "no sheet, no sprites";
}

TEST(TextLayoutTest, BytesThatAreNotUtf8AndUnknownCharactersDrawAsTheReplacement) {
    const struct {
        const char* text;
        std::u32string drawn;
    } cases[] = {
        {"a\xFF"
         "b",
         U"a\uFFFDb"},
        {"\xE2\x82", U"\uFFFD\uFFFD"},           // a sequence cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},           // an overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // a surrogate
        {"a\xC3\xA9", U"a\uFFFD"},               // é is UTF-8 the atlas lacks
        {"Z\tz", U"\uFFFDz"},                    // a tab is a space
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<std::u32string> lines = LineTexts(Layout(c.text, Sized(20), {1000, 100}));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.drawn);
    }
}

TEST(TextLayoutTest, KerningMovesTheSecondCharacter) {
    const TextLayout kerned = Layout("AV", Sized(20), {100, 100});
    const TextLayout plain = Layout("Aa", Sized(20), {100, 100});
    ASSERT_EQ(kerned.quads.size(), 2u);
    EXPECT_FLOAT_EQ(kerned.quads[1].min.x, plain.quads[1].min.x - 2.0f);
    EXPECT_FLOAT_EQ(kerned.extent.x, 18.0f);
}

} // namespace
} // namespace rl::test
