#pragma once
// Text: a Graphic that draws a string with a TrueType font in its rectangle (text_layout.h says how
// lines break, align and fit), its glyphs from the font's atlas (FontAtlases) and its inline
// sprites from a sprite sheet, tinted by its colour.
//
//     {"type": "Text", "fields": {"_font": {"asset": "fonts/DejaVuSans-Bold.ttf"}, "_text": "Level 3",
//         "_fontSize": 32, "_color": "#FFFFFF", "_horizontalAlignment": "Center",
//         "_verticalAlignment": "Middle", "_wrap": true, "_bestFit": false, "_minSize": 12,
//         "_maxSize": 48, "_spriteSheet": {"asset": "ui/icons.png"}, "_spriteColumns": 4,
//         "_spriteRows": 2}}
//
// Sizes are in canvas units; glyphs are rasterised at the screen pixels they cover, so text stays
// sharp at every window size. A text is laid out again only when what it depends on changes.

#include "engine/assets/import/imported_assets.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

#include <memory>
#include <string>
#include <vector>

namespace rl::ui {

class Text final : public Graphic {
public:
    rl::Font* GetFont() const { return _font.Get(); }
    void SetFont(Ref<rl::Font> font) { _font = font; }
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    HorizontalAlignment GetHorizontalAlignment() const { return _horizontalAlignment; }
    VerticalAlignment GetVerticalAlignment() const { return _verticalAlignment; }
    void SetAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical) {
        _horizontalAlignment = horizontal;
        _verticalAlignment = vertical;
    }
    bool Wraps() const { return _wrap; }
    void SetWrap(bool wrap) { _wrap = wrap; }
    // Best fit: the largest size from `minSize` to `maxSize` at which the text fits its rectangle.
    void SetBestFit(bool bestFit, float minSize, float maxSize) {
        _bestFit = bestFit;
        _minSize = minSize;
        _maxSize = maxSize;
    }
    void SetSpriteSheet(Ref<rl::Image> sheet, int columns, int rows) {
        _spriteSheet = sheet;
        _spriteColumns = columns;
        _spriteRows = rows;
    }

    // The layout of the last frame drawn, in the rectangle's screen pixels (its size says the
    // pixel height best fit chose).
    const TextLayout& LastLayout() const { return _laidOut.layout; }

    void Populate(GraphicPainter& painter) const override;

    static void Reflect(TypeBuilder<Text>& t);
    void CheckLoaded(std::vector<ContentProblem>& problems);

private:
    // What the last layout was made from, so that an unchanged text is not laid out again.
    struct LaidOut {
        // Weak: a font that went and a new one made at its address are not the same.
        std::weak_ptr<const FontData> font;
        std::string text;
        TextStyle style;
        glm::vec2 box{-1.0f};
        TextLayout layout;
    };

    Ref<rl::Font> _font;
    std::string _text;
    float _fontSize = 32.0f;
    HorizontalAlignment _horizontalAlignment = HorizontalAlignment::Left;
    VerticalAlignment _verticalAlignment = VerticalAlignment::Top;
    bool _wrap = true;
    bool _bestFit = false;
    float _minSize = 10.0f;
    float _maxSize = 40.0f;
    Ref<rl::Image> _spriteSheet;
    int _spriteColumns = 0;
    int _spriteRows = 0;

    mutable LaidOut _laidOut;
    mutable bool _failureLogged = false;
};

} // namespace rl::ui
