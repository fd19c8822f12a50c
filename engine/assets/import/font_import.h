#pragma once
// TrueType fonts. A font keeps its file and rasterises glyphs when they are asked for, at the pixel
// height asked for. stb_truetype trusts the file it is given, so every table and glyph it would
// read is checked here first: table bounds, the character map, glyph locations, each glyph's
// outline data, composite glyphs (their parts, depth and cycles), and the size of what a glyph
// would rasterise to.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct stbtt_fontinfo;

namespace rl {

inline constexpr std::size_t kMaxFontBytes = std::size_t(32) << 20;
inline constexpr int kMaxGlyphPixelHeight = 512;
inline constexpr int kMaxGlyphSide = 2048;
// Outline points of one glyph, its composite parts included.
inline constexpr int kMaxGlyphPoints = 1 << 16;
inline constexpr int kMaxCompositeDepth = 8;

// One glyph's coverage, 0 (none) to 255 (full), rows from the top.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    // From the pen on the baseline to the bitmap's top left corner, y down.
    int left = 0;
    int top = 0;
    float advance = 0.0f; // to the next pen position, in pixels
    std::vector<uint8_t> coverage;
};

// A pair of glyphs set closer together (or further apart) than their advances say, from the
// font's kern table, in font units.
struct KerningPair {
    uint16_t left = 0;
    uint16_t right = 0;
    int16_t units = 0;
};

// In pixels at one pixel height; descent is negative (below the baseline).
struct FontMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineGap = 0.0f;
};

class FontData {
public:
    // Throws ImportError when the bytes are not a TrueType font it can read safely.
    explicit FontData(std::vector<uint8_t> file);
    ~FontData();
    FontData(const FontData&) = delete;
    FontData& operator=(const FontData&) = delete;

    int GlyphCount() const { return _glyphCount; }
    // The font's glyph for the character, or 0 (its missing-glyph box) when it has none.
    int GlyphIndex(char32_t codepoint) const;
    // Both throw ArgumentOutOfRangeError for a pixel height outside 1..kMaxGlyphPixelHeight.
    FontMetrics Metrics(int pixelHeight) const;
    // Throws ImportError when the glyph would pass kMaxGlyphSide pixels a side.
    GlyphBitmap Rasterise(char32_t codepoint, int pixelHeight) const;
    // Pixels per font unit at that height (the same range as Metrics).
    float Scale(int pixelHeight) const;
    // The horizontal pairs of the kern table, sorted by left then right glyph; none without one.
    const std::vector<KerningPair>& KerningPairs() const { return _kerning; }

    // The file's bytes, as read.
    std::span<const uint8_t> File() const { return _file; }

private:
    std::vector<uint8_t> _file; // what _info points into
    std::unique_ptr<stbtt_fontinfo> _info;
    int _glyphCount = 0;
    std::vector<KerningPair> _kerning;
};

// A font for these bytes: one still alive that was made from the same bytes, or a new one. A scene
// loaded again (each level reloads the game scene) then finds its fonts checked already, and the
// atlases baked for them still in the cache. Safe to call from the loader worker.
std::shared_ptr<const FontData> SharedFontData(std::vector<uint8_t> file);

} // namespace rl
