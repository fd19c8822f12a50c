// The game's font baked into an atlas: every glyph's pixels where its texture coordinates say, no
// two glyphs overlapping, the kerning of the font's kern table; fonts that cannot be read name
// their file.

#include "engine/assets/import/import_error.h"
#include "engine/core/errors.h"
#include "engine/ui/font_atlas.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unshared_font.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace rl::test {
using namespace rl::ui;
namespace {

const std::filesystem::path kContent = RIDGELINE_CONTENT_DIR;
const std::string kFont = "fonts/DejaVuSans-Bold.ttf";

std::vector<uint8_t> FontBytes() {
    std::ifstream in(kContent / kFont, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The static pointer loads the font on the first call and holds it until the program ends, so the
// reference stays valid across tests.
const FontData& GameFont() {
    static const std::shared_ptr<const FontData> font = LoadFontFile(kContent, kFont);
    return *font;
}

glm::ivec2 Pixel(const FontAtlas& atlas, glm::vec2 uv) {
    return {int(uv.x * float(atlas.width) + 0.5f), int(uv.y * float(atlas.height) + 0.5f)};
}

TEST(FontAtlasTest, EveryGlyphsPixelsSitWhereItsCoordinatesSayWithoutOverlap) {
    for (int pixelHeight : {12, 32}) {
        SCOPED_TRACE(pixelHeight);
        const FontAtlas atlas = BakeFontAtlas(GameFont(), pixelHeight);
        EXPECT_EQ(atlas.pixelHeight, pixelHeight);
        // These sizes are asserted, not just expected, because the loops below index the pixels
        // with them.
        ASSERT_EQ(atlas.coverage->width, atlas.width);
        ASSERT_EQ(atlas.coverage->height, atlas.height);
        // Counts how many glyphs claimed each pixel of the atlas, starting at 0.
        std::vector<int> owners(std::size_t(atlas.width) * std::size_t(atlas.height), 0);
        ASSERT_EQ(atlas.coverage->pixels.size(), owners.size()) << "a byte a pixel";
        for (char32_t c : DefaultAtlasCharacters()) {
            ASSERT_TRUE(atlas.glyphs.contains(c)) << "U+" << std::hex << unsigned(c);
            const AtlasGlyph& glyph = atlas.glyphs.at(c);
            const GlyphBitmap bitmap = GameFont().Rasterise(c, pixelHeight);
            EXPECT_EQ(glyph.size, glm::ivec2(bitmap.width, bitmap.height));
            EXPECT_EQ(glyph.offset, glm::ivec2(bitmap.left, bitmap.top));
            EXPECT_FLOAT_EQ(glyph.advance, bitmap.advance);
            const glm::ivec2 at = Pixel(atlas, glyph.uvMin);
            // uvMax is the corner just past the last pixel, so the two corners differ by exactly
            // the glyph's size. For a 0 x 0 bitmap they coincide and the loops below do nothing.
            EXPECT_EQ(Pixel(atlas, glyph.uvMax), at + glyph.size);
            for (int y = 0; y < bitmap.height; ++y)
                for (int x = 0; x < bitmap.width; ++x) {
                    // Rows follow one another in the atlas: in one 256 wide, a glyph at (10, 3)
                    // has its pixel (2, 1) at 4 * 256 + 12 = 1036.
                    const std::size_t i =
                        std::size_t(at.y + y) * std::size_t(atlas.width) + std::size_t(at.x + x);
                    ASSERT_EQ(atlas.coverage->pixels[i], bitmap.coverage[std::size_t(y * bitmap.width + x)]);
                    // The old count is compared and then raised, so a second glyph on the same
                    // pixel reads 1 and fails.
                    ASSERT_EQ(owners[i]++, 0) << "two glyphs share a pixel";
                }
        }
        for (std::size_t i = 0; i < owners.size(); ++i)
            if (owners[i] == 0) {
                // Ink in an unclaimed pixel could bleed into a neighbouring glyph when the texture
                // is sampled between pixels.
                ASSERT_EQ(atlas.coverage->pixels[i], 0) << "no ink between glyphs, pixel " << i;
            }
    }
}

TEST(FontAtlasTest, MissingCharactersDrawAsTheReplacementAndKerningComesFromTheFont) {
    // Five characters are asked for, the replacement among them, and five glyphs come out: nothing
    // is added unasked.
    const FontAtlas atlas = BakeFontAtlas(GameFont(), 32, U"AVTo\uFFFD");
    EXPECT_EQ(atlas.glyphs.size(), 5u);
    const AtlasGlyph& replacement = atlas.Glyph(U'\uFFFD');
    for (char32_t absent : {U'x', U'\u4E00'}) {
        EXPECT_EQ(atlas.Glyph(absent).uvMin, replacement.uvMin);
        EXPECT_EQ(atlas.Glyph(absent).size, replacement.size);
    }
    EXPECT_LT(atlas.Kerning(U'A', U'V'), -0.5f) << "A and V are set closer";
    EXPECT_LT(atlas.Kerning(U'T', U'o'), -0.5f);
    EXPECT_EQ(atlas.Kerning(U'o', U'o'), 0.0f);
    EXPECT_EQ(atlas.Kerning(U'A', U'x'), 0.0f) << "x is not in the atlas";
    // Kerning is in pixels of the baked height, so 64 px gives twice the value of 32 px. The pair
    // is baked without the other letters, which must not matter to it.
    EXPECT_FLOAT_EQ(BakeFontAtlas(GameFont(), 64, U"AV").Kerning(U'A', U'V'),
                    2.0f * atlas.Kerning(U'A', U'V'));
}

TEST(FontAtlasTest, TheCacheBakesOncePerFontAndHeightAndDropsWhatNoOneAsksFor) {
    std::shared_ptr<const FontData> font = UnsharedGameFont();
    FontAtlasCache cache;
    const FontAtlas& first = cache.Get(font, 20);
    // Comparing addresses shows that the second call returned the same atlas rather than an equal
    // copy.
    EXPECT_EQ(&cache.Get(font, 20), &first);
    EXPECT_NE(&cache.Get(font, 21), &first);
    // Copied as a value, because the atlas it comes from is dropped below and a reference to it
    // would dangle.
    const uint64_t dropped = cache.Get(font, 21).revision;
    EXPECT_NE(dropped, first.revision);
    EXPECT_EQ(cache.Size(), 2u);
    // A height of 0 is refused, and the count after it shows that the failed call left no entry
    // behind.
    EXPECT_THROW(cache.Get(font, 0), ArgumentOutOfRangeError);
    EXPECT_EQ(cache.Size(), 2u);

    // 21 px was asked for in round 0 only, 20 px in every round: 21 px goes once three rounds
    // have passed without it.
    for (int round = 0; round < 4; ++round) {
        cache.Get(font, 20);
        cache.DropUnused(3);
        EXPECT_EQ(cache.Size(), round < 3 ? 2u : 1u) << round;
    }
    EXPECT_NE(cache.Get(font, 21).revision, dropped)
        << "baked again, perhaps where the dropped one was: a renderer must upload it anew";
    // The weak pointer watches the font without keeping it alive. Both atlases were asked for
    // recently, far less than 100 rounds ago, so they can go only because their font went, not for
    // their age.
    const std::weak_ptr<const FontData> gone = font;
    font.reset();
    cache.DropUnused(100);
    EXPECT_EQ(cache.Size(), 0u) << "its font's asset went";
    EXPECT_TRUE(gone.expired());
}

// Each level loads the game scene again: its fonts, made from the same bytes while the old scene's
// are still alive, are those fonts, and their atlases are not baked again.
TEST(FontAtlasTest, AFontMadeFromTheSameBytesWhileOneLivesIsThatFont) {
    std::vector<uint8_t> bytes = FontBytes();
    bytes.push_back(7); // bytes no other test holds a font of
    std::shared_ptr<const FontData> first = SharedFontData(bytes);
    FontAtlasCache cache;
    const FontAtlas& atlas = cache.Get(first, 20);
    std::shared_ptr<const FontData> again = SharedFontData(bytes);
    EXPECT_EQ(again, first);
    EXPECT_EQ(&cache.Get(again, 20), &atlas);

    // One changed byte at the same length is enough to make it a different font, so the length
    // alone cannot decide.
    std::vector<uint8_t> other = bytes;
    other.back() = 8;
    EXPECT_NE(SharedFontData(other), first) << "other bytes, another font";

    // Both strong pointers must go before the font can expire, as they share one object.
    const std::weak_ptr<const FontData> gone = first;
    first.reset();
    again.reset();
    cache.DropUnused(100);
    EXPECT_TRUE(gone.expired());
    EXPECT_NE(SharedFontData(bytes).get(), nullptr) << "made anew once the last one went";
}

TEST(FontAtlasTest, AFontThatCannotBeReadIsAnErrorNamingItsFile) {
    TempDir content;
    std::filesystem::create_directories(content.Path() / "fonts");
    // The temporary stream closes at the end of its statement, so the file is complete before it
    // is loaded.
    std::ofstream(content.Path() / "fonts/broken.ttf") << "not a font";
    std::vector<uint8_t> kern = FontBytes();
    // The 4 steps over the kern table's header and the 6 over the first subtable's version, length
    // and coverage. Both bytes set to 0xFF make 65535 pairs of 6 bytes each. The offset belongs to
    // this very font file: another build of the font needs another number.
    kern[596020 + 4 + 6] = 0xFF; // the kern pair count, far past the table's end
    kern[596020 + 4 + 7] = 0xFF;
    std::ofstream(content.Path() / "fonts/kern.ttf", std::ios::binary)
        .write(reinterpret_cast<const char*>(kern.data()), std::streamsize(kern.size()));
    const struct {
        std::string path;
        std::string says;
    } cases[] = {
        {"fonts/none.ttf", "fonts/none.ttf: no such file"},
        {"fonts/broken.ttf", "fonts/broken.ttf: expected a TrueType font"},
        {"fonts/kern.ttf", "fonts/kern.ttf: expected the kern pairs"},
        {"../fonts/broken.ttf", "../fonts/broken.ttf: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            LoadFontFile(content.Path(), c.path);
            // Reached only if the load returned; being non-fatal, it lets the remaining cases run.
            ADD_FAILURE() << "loaded";
        } catch (const ImportError& error) {
            EXPECT_THAT(error.what(), ::testing::StartsWith(c.says));
        }
    }
}

} // namespace
} // namespace rl::test
