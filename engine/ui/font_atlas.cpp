/*
 * Bakes a font's glyphs into one coverage picture and caches the results by font and pixel height.
 * Baking rasterises each character, chooses a width, packs the bitmaps on shelves, then copies the
 * pixels and derives texture coordinates, which need the final size. Kerning comes last,
 * translated from glyph indices to characters. The cache counts rounds to tell which atlases have
 * gone unused.
 */
#include "engine/ui/font_atlas.h"

#include "engine/assets/content_path.h"
#include "engine/assets/import/import_error.h"
#include "engine/assets/import/importers.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace rl::ui {
namespace {

// Between glyphs, so that sampling one never bleeds into its neighbour.
constexpr int kPadding = 1;

// `at` stays at the origin until Pack places the glyph.
struct Baked {
    char32_t codepoint;
    GlyphBitmap bitmap;
    glm::ivec2 at{0};
};

// The narrowest power-of-two width that shelves of glyphs fill to about a square.
int AtlasWidth(const std::vector<Baked>& baked) {
    double area = 0.0;
    int widest = 0;
    for (const Baked& glyph : baked) {
        area += double(glyph.bitmap.width + kPadding) * double(glyph.bitmap.height + kPadding);
        // Padding on both sides, matching Pack's test, so the widest glyph fits on a shelf of its
        // own.
        widest = std::max(widest, glyph.bitmap.width + 2 * kPadding);
    }
    int width = 64;
    // The quarter on top allows for space the shelves waste. A hundred glyphs of 11 by 15 take
    // 19200 padded pixels, 24000 with the allowance: 128 squared is too small, so the width is
    // 256.
    while (width < widest || double(width) * double(width) < area * 1.25)
        width *= 2;
    return width;
}

// Shelves from the top, tallest glyphs first; answers the height used.
int Pack(std::vector<Baked*>& order, int width) {
    // Tallest first means a shelf's first glyph sets its height. The codepoint breaks ties, as
    // std::sort alone would leave equal heights in no fixed order.
    std::sort(order.begin(), order.end(), [](const Baked* a, const Baked* b) {
        return a->bitmap.height != b->bitmap.height ? a->bitmap.height > b->bitmap.height
                                                    : a->codepoint < b->codepoint;
    });
    int x = kPadding, y = kPadding, shelf = 0;
    for (Baked* glyph : order) {
        // A glyph with no ink takes no room and keeps its place at the origin, where its two
        // texture corners coincide.
        if (glyph->bitmap.width == 0) continue;
        // At width 64, glyphs 20 wide start at 1, 22 and 43; the third ends exactly within the
        // padding, and a fourth would start a new shelf.
        if (x + glyph->bitmap.width + kPadding > width) {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        glyph->at = {x, y};
        x += glyph->bitmap.width + kPadding;
        shelf = std::max(shelf, glyph->bitmap.height);
    }
    // Comes to 2 even when nothing has ink, so the height is never zero when PlacedGlyph divides
    // by it.
    return y + shelf + kPadding;
}

AtlasGlyph PlacedGlyph(const Baked& baked, const FontAtlas& atlas) {
    AtlasGlyph glyph;
    glyph.size = {baked.bitmap.width, baked.bitmap.height};
    glyph.offset = {baked.bitmap.left, baked.bitmap.top};
    glyph.advance = baked.bitmap.advance;
    const glm::vec2 scale(1.0f / float(atlas.width), 1.0f / float(atlas.height));
    glyph.uvMin = glm::vec2(baked.at) * scale;
    glyph.uvMax = glm::vec2(baked.at + glyph.size) * scale;
    return glyph;
}

} // namespace

const AtlasGlyph& FontAtlas::Glyph(char32_t codepoint) const {
    auto it = glyphs.find(codepoint);
    return it == glyphs.end() ? missing : it->second;
}

float FontAtlas::Kerning(char32_t left, char32_t right) const {
    auto it = kerning.find({left, right});
    return it == kerning.end() ? 0.0f : it->second;
}

std::u32string_view DefaultAtlasCharacters() {
    // Built once and kept for the life of the program, so the returned view stays valid.
    static const std::u32string characters = [] {
        std::u32string all;
        for (char32_t c = 0x20; c <= 0x7E; ++c)
            all += c;
        for (char32_t c = 0xA0; c <= 0x17F; ++c)
            all += c;
        all += U"\u2013\u2014\u2018\u2019\u201A\u201C\u201D\u201E\u2022\u2026\u20AC\u2122\u2190\u2191\u2192"
               U"\u2193";
        all += kReplacementCharacter;
        return all;
    }();
    return characters;
}

FontAtlas BakeFontAtlas(const FontData& font, int pixelHeight, std::u32string_view characters) {
    FontAtlas atlas;
    atlas.pixelHeight = pixelHeight;
    atlas.metrics = font.Metrics(pixelHeight);

    // Each character once; those the font lacks are left to `missing`. Several characters may
    // share a glyph, and so its kerning.
    std::vector<Baked> baked;
    std::unordered_multimap<int, char32_t> byGlyph;
    std::unordered_set<char32_t> seen;
    for (char32_t c : characters) {
        const int glyph = font.GlyphIndex(c);
        // Glyph 0 is the font's missing glyph; such a character gets no entry, and Glyph falls
        // back to `missing` for it.
        if (glyph == 0 || !seen.insert(c).second) continue;
        byGlyph.emplace(glyph, c);
        baked.push_back({c, font.Rasterise(c, pixelHeight)});
    }
    const bool hasReplacement = font.GlyphIndex(kReplacementCharacter) != 0;
    // Baked only to fill `missing`: it is kept out of `glyphs` and `byGlyph`, so it takes no
    // kerning.
    if (!hasReplacement)
        baked.push_back({kReplacementCharacter, font.Rasterise(kReplacementCharacter, pixelHeight)});

    // Pack sorts these pointers and writes positions through them, so `baked` must not grow from
    // here on.
    std::vector<Baked*> order;
    for (Baked& glyph : baked)
        order.push_back(&glyph);
    atlas.width = AtlasWidth(baked);
    atlas.height = Pack(order, atlas.width);
    static uint64_t bakes = 0;
    // Starts at 1, which leaves 0 for an atlas that was never baked.
    atlas.revision = ++bakes;
    atlas.coverage = std::make_unique<CoverageImage>(
        CoverageImage{atlas.width, atlas.height,
                      std::vector<uint8_t>(std::size_t(atlas.width) * std::size_t(atlas.height))});
    // Source rows are packed at the glyph's width, target rows at the atlas's: row 2 of a glyph at
    // (22, 1) in a 64-wide atlas starts at 3 * 64 + 22 = 214.
    for (const Baked& glyph : baked) {
        for (int row = 0; row < glyph.bitmap.height; ++row)
            std::copy_n(
                glyph.bitmap.coverage.begin() + std::ptrdiff_t(row) * glyph.bitmap.width, glyph.bitmap.width,
                atlas.coverage->pixels.begin() + std::ptrdiff_t(glyph.at.y + row) * atlas.width + glyph.at.x);
        const AtlasGlyph placed = PlacedGlyph(glyph, atlas);
        if (glyph.codepoint == kReplacementCharacter) atlas.missing = placed;
        if (glyph.codepoint != kReplacementCharacter || hasReplacement)
            atlas.glyphs.emplace(glyph.codepoint, placed);
    }

    const float scale = font.Scale(pixelHeight);
    for (const KerningPair& pair : font.KerningPairs()) {
        // Kerning answers 0 for an absent pair, so zeros need no entry.
        if (pair.units == 0) continue;
        // Pairs name glyphs, not characters: if two characters share the left glyph and one has
        // the right, two entries are stored.
        const auto [leftBegin, leftEnd] = byGlyph.equal_range(pair.left);
        const auto [rightBegin, rightEnd] = byGlyph.equal_range(pair.right);
        for (auto left = leftBegin; left != leftEnd; ++left)
            for (auto right = rightBegin; right != rightEnd; ++right)
                atlas.kerning[{left->second, right->second}] = float(pair.units) * scale;
    }
    return atlas;
}

std::shared_ptr<const FontData> LoadFontFile(const std::filesystem::path& contentRoot,
                                             const std::string& path) {
    try {
        // Thrown inside the try so that a bad path, like a failed read, gets the content path put
        // before its message.
        if (std::string problem = ContentPathProblem(contentRoot, path); !problem.empty())
            throw ImportError(problem);
        return SharedFontData(ReadImportedFile(contentRoot, path));
    } catch (const ImportError& error) {
        throw ImportError(path + ": " + error.what());
    }
}

const FontAtlas& FontAtlasCache::Get(const std::shared_ptr<const FontData>& font, int pixelHeight) {
    // The raw pointer is a sound key because the entry also holds the font, so its address cannot
    // pass to another font while the entry exists.
    const std::pair<const FontData*, int> key{font.get(), pixelHeight};
    auto it = _atlases.find(key);
    if (it == _atlases.end())
        it =
            _atlases.emplace(key, Entry{font, std::make_unique<FontAtlas>(BakeFontAtlas(*font, pixelHeight))})
                .first;
    // Marks the atlas as used this round. The reference returned stays good until DropUnused
    // removes the entry, whatever else is added.
    it->second.lastAsked = _round;
    return *it->second.atlas;
}

void FontAtlasCache::DropUnused(int idleRounds) {
    // A font whose every holder is one of its atlases here; all counted before any goes.
    std::map<const FontData*, long> held;
    for (const auto& [key, entry] : _atlases)
        ++held[key.first];
    // Leaves only fonts whose owners are all entries here: with three atlases, a use count of 3
    // stays in `held` and 4 is taken out. Heights start at 1, so the lower bound at 0 finds the
    // font's first entry.
    std::erase_if(held, [&](const auto& font) {
        return _atlases.lower_bound({font.first, 0})->second.font.use_count() != font.second;
    });
    std::erase_if(_atlases, [&](const auto& entry) {
        // With idleRounds 2, an atlas last asked for in round 5 survives the calls ending rounds 5
        // and 6 and goes at the end of 7. The minimum of 1 protects those asked for in the current
        // round.
        return held.contains(entry.first.first) ||
               _round - entry.second.lastAsked >= uint64_t(std::max(idleRounds, 1));
    });
    ++_round;
}

} // namespace rl::ui
