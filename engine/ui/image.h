#pragma once
// Image: a Graphic that draws a sprite (a PNG or JPEG of the content, through the image importer)
// stretched over its rectangle, or a plain colour when it has none.
//
//     {"type": "UiImage", "fields": {"_sprite": {"asset": "ui/coin.png"}, "_color": "#FFFFFF",
//         "_fillMethod": "Radial", "_fillOrigin": "Top", "_fillClockwise": true, "_fillAmount": 0.25,
//         "_greyscale": false, "_shineStrength": 0}}
//
// Filled: only the `_fillAmount` (0..1) of it is drawn, from `_fillOrigin`: horizontally from the
// left or right edge, vertically from the bottom or top, radially about its centre starting at the
// origin's edge (a clock's hand from 12 when Top), clockwise or not. `None` draws it whole.
// Effects: greyscale draws the luminance only (a locked item); the shine is a bright band across
// it, its strength (0..1) and place (`_shinePosition`, 0 the left edge, 1 the right) for a tween to
// animate.

#include "engine/assets/import/imported_assets.h"
#include "engine/ui/graphic.h"

#include <cstdint>
#include <vector>

namespace rl::ui {

enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial };
enum class FillOrigin : uint8_t { Bottom, Right, Top, Left };

class Image final : public Graphic {
public:
    rl::Image* Sprite() const { return _sprite.Get(); }
    void SetSprite(Ref<rl::Image> sprite) { _sprite = sprite; }
    // Drawn instead of the sprite while set (a Button's sprite for its pressed state).
    void SetOverrideSprite(Ref<rl::Image> sprite) { _overrideSprite = sprite; }
    rl::Image* DrawnSprite() const;
    // The sprite's pixels as the RectTransform's size; nothing without a sprite.
    void SetNativeSize();

    FillMethod GetFillMethod() const { return _fillMethod; }
    FillOrigin GetFillOrigin() const { return _fillOrigin; }
    bool FillClockwise() const { return _fillClockwise; }
    float FillAmount() const { return _fillAmount; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    void SetFillOrigin(FillOrigin origin) { _fillOrigin = origin; }
    void SetFillClockwise(bool clockwise) { _fillClockwise = clockwise; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);

    bool Greyscale() const { return _greyscale; }
    void SetGreyscale(bool greyscale) { _greyscale = greyscale; }
    float ShineStrength() const { return _shineStrength; }
    float ShinePosition() const { return _shinePosition; }
    // Clamped to 0..1.
    void SetShineStrength(float strength);
    void SetShinePosition(float position) { _shinePosition = position; }

    void Populate(GraphicPainter& painter) const override;

    static void Reflect(TypeBuilder<Image>& t);
    void CheckLoaded(std::vector<ContentProblem>& problems);

private:
    Ref<rl::Image> _sprite;
    Ref<rl::Image> _overrideSprite;
    FillMethod _fillMethod = FillMethod::None;
    FillOrigin _fillOrigin = FillOrigin::Left;
    bool _fillClockwise = true;
    float _fillAmount = 1.0f;
    bool _greyscale = false;
    float _shineStrength = 0.0f;
    float _shinePosition = 0.5f;
};

} // namespace rl::ui
