/*
 * Draws a string as textured quads, laying it out in screen pixels and placing the result in
 * canvas units. Populate reuses the layout in _laidOut while the font data, text, style and box it
 * was made from are unchanged; otherwise it calls LayoutText, with atlases from the world's
 * FontAtlases. Reflect ties the fields to their names in content, and CheckLoaded reports loaded
 * values that the layout could not use as meant.
 */
#include "engine/ui/text.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/ui/font_atlases.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace rl::ui {
namespace {

// Canvas units to a glyph height in pixels: 32 units at 1.5 pixels a unit give 48. Clamping before
// rounding keeps the result within what an int holds and at least 1.
int Pixels(float units, float pixelsPerUnit) {
    return static_cast<int>(
        std::lround(std::clamp(units * pixelsPerUnit, 1.0f, float(kMaxGlyphPixelHeight))));
}

} // namespace

void Text::Populate(GraphicPainter& painter) const {
    const rl::Font* font = _font.Get();
    FontAtlases* atlases = GetWorld().FindSystem<FontAtlases>();
    const float pixelsPerUnit = painter.PixelsPerUnit();
    // Leaving here does not touch _laidOut, so LastLayout still gives the layout from before.
    if (!font || !atlases || !(pixelsPerUnit > 0.0f) || _text.empty()) return;

    const Rect& rect = painter.LocalRect();
    TextStyle style;
    style.size = Pixels(_fontSize, pixelsPerUnit);
    style.color = DrawnColor();
    style.horizontal = _horizontalAlignment;
    style.vertical = _verticalAlignment;
    style.wrap = _wrap;
    style.bestFit = _bestFit;
    style.minSize = Pixels(_minSize, pixelsPerUnit);
    style.maxSize = Pixels(_maxSize, pixelsPerUnit);
    const rl::Image* sheet = _spriteSheet.Get();
    // Without a sheet the columns and rows are ignored and `sprites` keeps its default.
    if (sheet) style.sprites = {_spriteColumns, _spriteRows};
    const glm::vec2 box = rect.Size() * pixelsPerUnit;

    const std::shared_ptr<const FontData>& data = font->SharedData();
    // An expired font locks to null and so does not equal live font data.
    if (_laidOut.font.lock() != data || _laidOut.text != _text || !(_laidOut.style == style) ||
        _laidOut.box != box) {
        // Best fit asks for several pixel heights in one layout, so the atlas is looked up by
        // height and not passed in once.
        const AtlasSource source = [&](int pixelHeight) -> const FontAtlas& {
            return atlases->Cache().Get(data, pixelHeight);
        };
        try {
            _laidOut.layout = LayoutText(_text, source, style, box);
        } catch (const std::exception& e) {
            // A font that cannot rasterise a glyph at this size draws nothing, rather than the
            // whole UI pass failing with it, and is not tried again until something changes.
            if (!_failureLogged) log::Error(this, "cannot draw its text: {}", e.what());
            // Nothing sets this back, so a Text logs its first failure only, even if its font or
            // text changes later.
            _failureLogged = true;
            _laidOut.layout = {};
        }
        // Recorded after a failure too, which is what makes the empty layout count as up to date.
        _laidOut.font = data;
        _laidOut.text = _text;
        _laidOut.style = style;
        _laidOut.box = box;
    }

    // Asked for every frame, which keeps it; one dropped while the text was hidden is baked again
    // the same, so the layout still holds.
    if (_laidOut.layout.quads.empty()) return;
    // The height the layout settled on, not style.size: best fit may have chosen another, and the
    // quads' texture coordinates belong to that atlas.
    const FontAtlas& atlas = atlases->Cache().Get(data, _laidOut.layout.size);
    const UiTexture glyphs{font->Id(), nullptr, atlas.revision, {}, {}, atlas.coverage.get()};
    const UiTexture sprites = sheet ? UiTexture{sheet->Id(), &sheet->Data(), 0, {}, {}} : UiTexture{};
    for (const TextQuad& quad : _laidOut.layout.quads) {
        // From the layout's pixels (top left, y down) to the element's frame (canvas units, y up).
        const Rect placed{{rect.min.x + quad.min.x / pixelsPerUnit, rect.max.y - quad.max.y / pixelsPerUnit},
                          {rect.min.x + quad.max.x / pixelsPerUnit, rect.max.y - quad.min.y / pixelsPerUnit}};
        // The y axis flips, so the lower corner takes uvMax.y. With the rect's top at 100 and 2
        // pixels a unit, a quad from y 10 to 30 lands at 85 to 95.
        painter.AddRect(placed, {quad.uvMin.x, quad.uvMax.y}, {quad.uvMax.x, quad.uvMin.y}, quad.color,
                        quad.sprite ? sprites : glyphs);
    }
}

void Text::Reflect(TypeBuilder<Text>& t) {
    // These strings are the keys content is written with; renaming one cuts it off from files that
    // use the old name.
    t.Base<Graphic>()
        .Field("_font", &Text::_font)
        .Field("_text", &Text::_text)
        .Field("_fontSize", &Text::_fontSize)
        .Field("_horizontalAlignment", &Text::_horizontalAlignment)
        .Field("_verticalAlignment", &Text::_verticalAlignment)
        .Field("_wrap", &Text::_wrap)
        .Field("_bestFit", &Text::_bestFit)
        .Field("_minSize", &Text::_minSize)
        .Field("_maxSize", &Text::_maxSize)
        .Field("_spriteSheet", &Text::_spriteSheet)
        .Field("_spriteColumns", &Text::_spriteColumns)
        .Field("_spriteRows", &Text::_spriteRows)
        .CheckLoaded(&Text::CheckLoaded);
}

void Text::CheckLoaded(std::vector<ContentProblem>& problems) {
    const auto size = [&](const char* field, float value) {
        // The negated test makes NaN a problem as well.
        if (!(value > 0.0f && value <= float(kMaxGlyphPixelHeight)))
            problems.push_back({field, fmt::format("expected a size above 0 and at most {}, found {}",
                                                   kMaxGlyphPixelHeight, value)});
    };
    if (!_font.Get()) problems.push_back({"/_font", "expected a font (a .ttf file), found none"});
    size("/_fontSize", _fontSize);
    // The layout uses these two sizes only for best fit, so they are not checked without it.
    if (_bestFit) {
        size("/_minSize", _minSize);
        size("/_maxSize", _maxSize);
        if (_minSize > _maxSize)
            problems.push_back(
                {"/_maxSize", fmt::format("expected at least _minSize ({}), found {}", _minSize, _maxSize)});
    }
    // With a sheet both counts must be at least 1, as the layout divides by them. Without one, the
    // default 0 is fine.
    for (auto [field, value] :
         {std::pair{"/_spriteColumns", _spriteColumns}, std::pair{"/_spriteRows", _spriteRows}})
        if (value < 0 || (_spriteSheet.Get() && value < 1))
            problems.push_back({field, fmt::format("expected {} with a sprite sheet, found {}",
                                                   _spriteSheet.Get() ? "1 or more" : "0 or more", value)});
}

} // namespace rl::ui
