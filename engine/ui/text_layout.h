#pragma once
// Text laid out in a box, as a pure function: UTF-8 text, a font's atlases, a style and a box
// give the quads that draw it, with no state and nothing drawn.
//
// The box runs from (0, 0) at its top left corner to `box`, y down, in pixels. Lines break at
// "\n" (a "\r" before it is dropped) and, with wrapping on, after the last space that keeps a line
// inside the box's width; a word wider than the box on its own is broken between characters.
// Without wrapping a line runs on past the box. Spaces a line ends with take no room in its
// alignment. `<sprite=N>` is the sprite sheet's sprite N as a square the height of a line (from
// the ascent to the descent) on the baseline; a tag naming no sprite of the sheet, or not
// well-formed, is text like any other. Bytes that are not UTF-8 are each drawn as U+FFFD, and so
// is every character the atlas does not hold.
//
// Best fit lays the text out at the largest whole pixel height from `minSize` to `maxSize` at
// which it fits the box (every line inside its width, all lines inside its height), and at
// `minSize` when none does.

#include "engine/core/color.h"
#include "engine/ui/font_atlas.h"

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

namespace rl::ui {

enum class HorizontalAlignment : uint8_t { Left, Center, Right };
enum class VerticalAlignment : uint8_t { Top, Middle, Bottom };

// Sprites of equal size in a grid, numbered from the top left corner along the rows.
struct SpriteSheet {
    int columns = 0;
    int rows = 0;

    int Count() const { return columns > 0 && rows > 0 ? columns * rows : 0; }
    friend bool operator==(const SpriteSheet&, const SpriteSheet&) = default;
};

struct TextStyle {
    int size = 32; // the pixel height, when best fit is off
    Color color;
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
    bool wrap = true;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    SpriteSheet sprites;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// A glyph (texture coordinates in the font's atlas) or a sprite (in the sprite sheet).
struct TextQuad {
    glm::vec2 min{0.0f}; // top left, in the box's pixels
    glm::vec2 max{0.0f};
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
    Color color;
    bool sprite = false;
};

struct TextLayout {
    std::vector<TextQuad> quads;
    int size = 0;  // the pixel height laid out at
    int lines = 0; // none for empty text
    // The widest line and the height of all lines.
    glm::vec2 extent{0.0f};
    bool fits = true;
};

// The atlas of one font at a pixel height (FontAtlasCache::Get, usually).
using AtlasSource = std::function<const FontAtlas&(int pixelHeight)>;

// Sizes are clamped to 1..kMaxGlyphPixelHeight first.
TextLayout LayoutText(std::string_view text, const AtlasSource& atlases, const TextStyle& style,
                      glm::vec2 box);

} // namespace rl::ui
