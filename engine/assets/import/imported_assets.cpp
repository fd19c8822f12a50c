/*
 * Rasterises font glyphs once for each character and height, and registers the imported asset
 * types.
 */
#include "engine/assets/import/imported_assets.h"

namespace rl {

const GlyphBitmap& Font::Glyph(char32_t codepoint, int pixelHeight) const {
    const std::pair<char32_t, int> key{codepoint, pixelHeight};
    auto it = _glyphs.find(key);
    if (it == _glyphs.end()) it = _glyphs.emplace(key, Data().Rasterise(codepoint, pixelHeight)).first;
    // Map nodes do not move, so glyph references handed out earlier survive later insertions.
    return it->second;
}

void RegisterImportedAssetTypes() {
    DefineType<Model>("Model");
    DefineType<Image>("Image");
    DefineType<Sound>("Sound");
    DefineType<Music>("Music");
    DefineType<Font>("Font");
}

} // namespace rl
