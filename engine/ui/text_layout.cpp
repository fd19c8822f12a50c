/*
 * Breaks a text into lines and places its glyphs and sprites as quads, in pixels from the box's
 * top left with y down. LayoutText turns the text into items once, then LayoutAt has a Breaker
 * split them into lines for one atlas and aligns those in the box. For best fit, LayoutAt runs
 * again at several pixel heights, guided by whether each result fits.
 */
#include "engine/ui/text_layout.h"

#include "engine/serialization/utf8.h"

#include <algorithm>
#include <charconv>

namespace rl::ui {
namespace {

constexpr char32_t kNewline = U'\n';
// Rounding in the sums of advances must not push a line that just fits out of its box.
constexpr float kSlack = 0.01f;

// Either a character, with sprite -1, or a sprite of the sheet, with codepoint 0. Code that looks
// at the codepoint has to check the sprite first.
struct Item {
    char32_t codepoint = 0;
    int sprite = -1;
};

// `<sprite=N>` at the start of `text` with N a sprite of the sheet: its length, else 0.
std::size_t SpriteTag(std::string_view text, int spriteCount, int& sprite) {
    constexpr std::string_view open = "<sprite=";
    if (!text.starts_with(open)) return 0;
    const std::size_t close = text.find('>', open.size());
    // The number may have 1 to 6 characters; anything else leaves the tag as plain text.
    if (close == std::string_view::npos || close == open.size() || close > open.size() + 6) return 0;
    const char* first = text.data() + open.size();
    const char* last = text.data() + close;
    const auto [end, error] = std::from_chars(first, last, sprite);
    // `sprite` may already be written when the tag is refused here, so it means something only if
    // the result is not 0. "<sprite=3>" gives 10.
    if (error != std::errc() || end != last || sprite < 0 || sprite >= spriteCount) return 0;
    return close + 1;
}

std::vector<Item> Items(std::string_view text, int spriteCount) {
    std::vector<Item> items;
    while (!text.empty()) {
        int sprite = -1;
        if (const std::size_t tag = SpriteTag(text, spriteCount, sprite)) {
            items.push_back({0, sprite});
            text.remove_prefix(tag);
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text);
        const char32_t c = length ? Utf8CodePoint(text.substr(0, length)) : kReplacementCharacter;
        // A malformed byte becomes one replacement character and is stepped over alone, so the
        // loop moves on and picks up at the next valid sequence.
        text.remove_prefix(length ? length : 1);
        // "\r\n" counts as one newline. A tab becomes a single space below, and so a place where
        // lines can break.
        if (c == U'\r' && text.starts_with('\n')) continue;
        items.push_back({c == U'\t' ? U' ' : c, -1});
    }
    return items;
}

// `item` is an index into the items; `x` is counted from the line's own start, before alignment.
struct Placed {
    std::size_t item;
    float x;
    float advance;
};

struct Line {
    std::vector<Placed> placed;

    // To the end of its last character that is not a space.
    float Width(const std::vector<Item>& items) const {
        // Spaces left hanging at the end of a wrapped line thus do not shift centred or
        // right-aligned text.
        for (auto it = placed.rbegin(); it != placed.rend(); ++it)
            if (items[it->item].codepoint != U' ' || items[it->item].sprite >= 0) return it->x + it->advance;
        return 0.0f;
    }
};

bool IsSpace(const Item& item) {
    return item.sprite < 0 && item.codepoint == U' ';
}

// Fills lines greedily in one pass, moving the last word down when an item does not fit. It keeps
// references to the items and the atlas, which must outlive it.
class Breaker {
public:
    Breaker(const std::vector<Item>& items, const FontAtlas& atlas, bool wrap, float width)
        : _items(items)
        , _atlas(atlas)
        , _wrap(wrap)
        , _width(width)
        , _spriteSide(atlas.metrics.ascent - atlas.metrics.descent) {}

    std::vector<Line> Lines() {
        // Any item at all gives a first line, so Place can rely on lines.back(). A newline at the
        // very end adds an empty line: "a\n" makes two.
        std::vector<Line> lines(_items.empty() ? 0 : 1);
        for (std::size_t i = 0; i < _items.size(); ++i) {
            if (_items[i].sprite < 0 && _items[i].codepoint == kNewline) {
                lines.emplace_back();
                continue;
            }
            Place(lines, i);
        }
        return lines;
    }

private:
    float Advance(const Item& item) const {
        return item.sprite >= 0 ? _spriteSide : _atlas.Glyph(item.codepoint).advance;
    }

    // Only two characters side by side on one line are kerned; a line's first item and the
    // neighbours of a sprite are not.
    float Kerning(const Line& line, const Item& item) const {
        if (line.placed.empty() || item.sprite >= 0) return 0.0f;
        const Item& before = _items[line.placed.back().item];
        return before.sprite >= 0 ? 0.0f : _atlas.Kerning(before.codepoint, item.codepoint);
    }

    static float End(const Line& line) {
        return line.placed.empty() ? 0.0f : line.placed.back().x + line.placed.back().advance;
    }

    void Place(std::vector<Line>& lines, std::size_t i) {
        const Item& item = _items[i];
        const float advance = Advance(item);
        float x = End(lines.back()) + Kerning(lines.back(), item);
        // A space may hang past the edge instead of starting a line. The first item of a line
        // stays even if it is wider than the box, since a new line would not help it.
        if (_wrap && !IsSpace(item) && !lines.back().placed.empty() && x + advance > _width + kSlack) {
            // Wrapped returns its line by value before push_back runs, so its reference into
            // `lines` is no longer needed if the vector reallocates.
            lines.push_back(Wrapped(lines.back()));
            // The line may now begin with a moved word, so both the end and the kerning are taken
            // again.
            x = End(lines.back()) + Kerning(lines.back(), item);
        }
        lines.back().placed.push_back({i, x, advance});
    }

    // The new line a full one hands on: the word it ends with when a space comes before it,
    // else nothing (the word is broken here).
    Line Wrapped(Line& full) const {
        Line next;
        auto space = std::find_if(full.placed.rbegin(), full.placed.rend(),
                                  [this](const Placed& p) { return IsSpace(_items[p.item]); });
        if (space == full.placed.rend()) return next;
        auto from = space.base(); // the first character after the space
        // With "ab cd" placed, c at 30 and d at 40, an item that no longer fits sends c to 0 and d
        // to 10 on the new line and goes after them. Shifting the whole word keeps its inner
        // kerning. If the space is the last item, nothing moves.
        const float shift = from == full.placed.end() ? 0.0f : from->x;
        for (auto it = from; it != full.placed.end(); ++it)
            next.placed.push_back({it->item, it->x - shift, it->advance});
        full.placed.erase(from, full.placed.end());
        return next;
    }

    const std::vector<Item>& _items;
    const FontAtlas& _atlas;
    const bool _wrap;
    const float _width;
    // A sprite is a square from ascent to descent: 20 and -5 give 25. LayoutAt works out the same
    // side for the quad, and the two must agree.
    const float _spriteSide;
};

TextLayout LayoutAt(const std::vector<Item>& items, const FontAtlas& atlas, const TextStyle& style,
                    glm::vec2 box) {
    TextLayout layout;
    layout.size = atlas.pixelHeight;
    const std::vector<Line> lines = Breaker(items, atlas, style.wrap, box.x).Lines();
    layout.lines = static_cast<int>(lines.size());
    if (lines.empty()) return layout;

    const FontMetrics& metrics = atlas.metrics;
    const float lineHeight = atlas.LineHeight();
    // No gap follows the last line: three lines of 30 with a gap of 4 are 86 high.
    const float height = float(lines.size()) * lineHeight - metrics.lineGap;
    float top = 0.0f;
    // Text taller than its box gets a negative top: 120 in a box of 100 starts at -10 for Middle,
    // sticking out equally on both sides, and at -20 for Bottom.
    if (style.vertical == VerticalAlignment::Middle) top = (box.y - height) * 0.5f;
    if (style.vertical == VerticalAlignment::Bottom) top = box.y - height;

    const SpriteSheet& sheet = style.sprites;
    const float side = metrics.ascent - metrics.descent;
    const Color spriteColor{1.0f, 1.0f, 1.0f,
                            style.color.a}; // a sprite keeps its colours, fades with the text
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const float width = lines[l].Width(items);
        layout.extent.x = std::max(layout.extent.x, width);
        float left = 0.0f;
        if (style.horizontal == HorizontalAlignment::Center) left = (box.x - width) * 0.5f;
        if (style.horizontal == HorizontalAlignment::Right) left = box.x - width;
        const float baseline = top + metrics.ascent + float(l) * lineHeight;
        for (const Placed& placed : lines[l].placed) {
            const Item& item = items[placed.item];
            TextQuad quad;
            if (item.sprite >= 0) {
                const glm::vec2 cell(1.0f / float(sheet.columns), 1.0f / float(sheet.rows));
                quad.min = {left + placed.x, baseline - metrics.ascent};
                quad.max = quad.min + glm::vec2(side);
                // Cells are counted along the rows, from the top left: sprite 5 of a sheet of 4
                // columns and 2 rows is column 1, row 1, so its uvMin is (0.25, 0.5).
                quad.uvMin =
                    glm::vec2(float(item.sprite % sheet.columns), float(item.sprite / sheet.columns)) * cell;
                quad.uvMax = quad.uvMin + cell;
                quad.color = spriteColor;
                quad.sprite = true;
            } else {
                const AtlasGlyph& glyph = atlas.Glyph(item.codepoint);
                // A glyph without pixels, as a space usually is, has taken its advance in the line
                // already and needs no quad.
                if (glyph.size.x == 0 || glyph.size.y == 0) continue;
                quad.min = glm::vec2(left + placed.x, baseline) + glm::vec2(glyph.offset);
                quad.max = quad.min + glm::vec2(glyph.size);
                quad.uvMin = glyph.uvMin;
                quad.uvMax = glyph.uvMax;
                quad.color = style.color;
            }
            layout.quads.push_back(quad);
        }
    }
    layout.extent.y = height;
    // Best fit steers by this. The width is that of the widest line without its trailing spaces.
    layout.fits = layout.extent.x <= box.x + kSlack && height <= box.y + kSlack;
    return layout;
}

int ClampSize(int size) {
    return std::clamp(size, 1, kMaxGlyphPixelHeight);
}

} // namespace

TextLayout LayoutText(std::string_view text, const AtlasSource& atlases, const TextStyle& style,
                      glm::vec2 box) {
    // The items do not depend on the pixel height, so one list serves every size tried.
    const std::vector<Item> items = Items(text, style.sprites.Count());
    if (!style.bestFit) return LayoutAt(items, atlases(ClampSize(style.size)), style, box);

    // Sizes given in the wrong order still make a range.
    int low = ClampSize(std::min(style.minSize, style.maxSize));
    int high = ClampSize(std::max(style.minSize, style.maxSize));
    TextLayout best = LayoutAt(items, atlases(low), style, box);
    // When even the smallest size is too large, its layout is returned as it is, running out of
    // the box.
    if (!best.fits) return best;
    // The largest size that fits, by halving: text only grows with its size.
    while (low < high) {
        // `low` is a size that fits and `best` its layout throughout. Rounding up keeps `middle`
        // above `low`, without which 10 and 11 would try 10 for ever; 10 to 40 tries 25 first.
        const int middle = low + (high - low + 1) / 2;
        TextLayout tried = LayoutAt(items, atlases(middle), style, box);
        if (tried.fits) {
            low = middle;
            best = std::move(tried);
        } else {
            high = middle - 1;
        }
    }
    return best;
}

} // namespace rl::ui
