#pragma once
// A font baked at one pixel height into one picture: every glyph of a character set packed side by
// side, with its metrics and the kerning between them. Plain data, made once per font and height
// (FontAtlasCache) and then only read: text layout finds its glyphs here, the renderer uploads the
// picture once and takes its pixels.

#include "engine/assets/import/font_import.h"
#include "engine/render/ui_draw_list.h"

#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rl::ui {

// What a character no atlas or font has, and bytes that are not UTF-8, are drawn as.
inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

struct AtlasGlyph {
    // The glyph's pixels in the atlas, as texture coordinates (0..1, v down); equal for a glyph
    // with no ink, such as a space.
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
    // Its bitmap's size and its top left corner from the pen on the baseline, y down, in pixels.
    glm::ivec2 size{0};
    glm::ivec2 offset{0};
    float advance = 0.0f;
};

struct FontAtlas {
    int pixelHeight = 0;
    FontMetrics metrics;
    int width = 0;
    int height = 0;
    // The glyphs' coverage, drawn as white with it as alpha. Gone (empty) once a GPU renderer has
    // drawn the atlas: the GPU keeps the only copy.
    std::unique_ptr<CoverageImage> coverage;
    // Another for every atlas baked, so that a renderer never takes one for another.
    uint64_t revision = 0;
    std::unordered_map<char32_t, AtlasGlyph> glyphs;
    // What a character the atlas lacks is drawn as: U+FFFD when the font has it, else its
    // missing-glyph box.
    AtlasGlyph missing;
    std::map<std::pair<char32_t, char32_t>, float> kerning; // pixels added between the two

    // From one baseline to the next.
    float LineHeight() const { return metrics.ascent - metrics.descent + metrics.lineGap; }
    const AtlasGlyph& Glyph(char32_t codepoint) const;
    float Kerning(char32_t left, char32_t right) const;
};

// What an atlas holds unless told otherwise: ASCII, Latin-1 and Latin Extended-A, the typographic
// quotes, dashes and ellipsis, the euro sign and the arrows.
std::u32string_view DefaultAtlasCharacters();

// Throws ArgumentOutOfRangeError for a pixel height outside 1..kMaxGlyphPixelHeight, ImportError
// for a glyph the font cannot rasterise.
FontAtlas BakeFontAtlas(const FontData& font, int pixelHeight,
                        std::u32string_view characters = DefaultAtlasCharacters());

// A font file read outside designer data references (a default font): throws ImportError naming
// the content path and saying why.
std::shared_ptr<const FontData> LoadFontFile(const std::filesystem::path& contentRoot,
                                             const std::string& path);

// Atlases baked on first use, one per font and pixel height. Text asks for a height from the
// screen's pixels, so a window resized again and again would leave an atlas behind at every size:
// an atlas no one asked for over a number of DropUnused calls goes (and is baked again, the same,
// if asked for later), and so do the atlases of a font no one else holds (its asset is gone).
class FontAtlasCache {
public:
    const FontAtlas& Get(const std::shared_ptr<const FontData>& font, int pixelHeight);
    std::size_t Size() const { return _atlases.size(); }
    // Counts one round (a frame) and drops the atlases of fonts no one else holds, and those not
    // asked for in the last `idleRounds` rounds.
    void DropUnused(int idleRounds);

private:
    struct Entry {
        std::shared_ptr<const FontData> font;
        std::unique_ptr<FontAtlas> atlas;
        uint64_t lastAsked = 0; // the round
    };
    std::map<std::pair<const FontData*, int>, Entry> _atlases;
    uint64_t _round = 0;
};

} // namespace rl::ui
