#pragma once
// An atlas whose numbers are easy to follow: at pixel height s every glyph advances s/2 and is
// drawn s/2 - 1 wide from the baseline up to the ascent (0.8 s; the descent is -0.2 s and the gap
// between lines 0.2 s, so lines are 1.2 s apart). A glyph's character can be read back from its
// texture coordinates (CharacterAt). It holds 'a' to 'z', 'A', 'V', digits and the space (no
// ink), and kerns "AV" by -s/10.

#include "engine/ui/font_atlas.h"

#include <map>
#include <memory>

namespace rl::test {
using namespace rl::ui;

inline constexpr char32_t kSyntheticMissing = U'\uFFFD';

inline FontAtlas SyntheticAtlas(int s) {
    FontAtlas atlas;
    atlas.pixelHeight = s;
    atlas.metrics = {0.8f * float(s), -0.2f * float(s), 0.2f * float(s)};
    atlas.width = 4096;
    atlas.height = 1;
    auto add = [&](char32_t c, bool ink) {
        AtlasGlyph glyph;
        glyph.advance = float(s) / 2.0f;
        if (ink) {
            glyph.size = {s / 2 - 1, int(0.8f * float(s))};
            glyph.offset = {0, -glyph.size.y};
            glyph.uvMin = {float(c % 4096) / 4096.0f, 0.0f};
            glyph.uvMax = glyph.uvMin + glm::vec2(1.0f / 4096.0f, 1.0f);
        }
        atlas.glyphs[c] = glyph;
        return glyph;
    };
    for (char32_t c = U'a'; c <= U'z'; ++c)
        add(c, true);
    for (char32_t c = U'0'; c <= U'9'; ++c)
        add(c, true);
    add(U'A', true);
    add(U'V', true);
    add(U' ', false);
    atlas.missing = add(kSyntheticMissing, true);
    atlas.kerning[{U'A', U'V'}] = -float(s) / 10.0f;
    return atlas;
}

inline char32_t CharacterAt(glm::vec2 uvMin) {
    const char32_t c = char32_t(uvMin.x * 4096.0f + 0.5f);
    return c == (kSyntheticMissing % 4096) ? kSyntheticMissing : c;
}

// Bakes each height once, as FontAtlasCache does, and counts the heights asked for.
struct SyntheticAtlases {
    std::map<int, std::unique_ptr<FontAtlas>> baked;

    const FontAtlas& operator()(int s) {
        auto& atlas = baked[s];
        if (!atlas) atlas = std::make_unique<FontAtlas>(SyntheticAtlas(s));
        return *atlas;
    }
};

} // namespace rl::test
