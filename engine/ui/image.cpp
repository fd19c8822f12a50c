#include "engine/ui/image.h"

#include "engine/ui/rect_transform.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace rl::ui {
namespace {

// A point of the rectangle and its texture coordinate: u from the left, v from the top.
struct Corner {
    glm::vec2 position;
    glm::vec2 uv;
};

Corner At(const Rect& rect, glm::vec2 fraction) {
    return {rect.min + fraction * rect.Size(), {fraction.x, 1.0f - fraction.y}};
}

// Where the ray from the centre at `angle` (radians, anticlockwise from +x) leaves the unit square
// centred on (0.5, 0.5), as a fraction of the square.
glm::vec2 EdgeAt(float angle) {
    const glm::vec2 direction{std::cos(angle), std::sin(angle)};
    const float reach = 0.5f / std::max(std::abs(direction.x), std::abs(direction.y));
    glm::vec2 edge = glm::clamp(glm::vec2(0.5f) + direction * reach, glm::vec2(0.0f), glm::vec2(1.0f));
    // On a side exactly, so that two points of one side compare equal.
    for (int i = 0; i < 2; ++i)
        if (std::abs(edge[i] - std::round(edge[i])) < 1e-5f) edge[i] = std::round(edge[i]);
    return edge;
}

float OriginAngle(FillOrigin origin) {
    constexpr float kQuarter = 1.57079632679f;
    switch (origin) {
    case FillOrigin::Bottom:
        return -kQuarter;
    case FillOrigin::Right:
        return 0.0f;
    case FillOrigin::Top:
        return kQuarter;
    case FillOrigin::Left:
        return 2.0f * kQuarter;
    }
    return 0.0f;
}

} // namespace

rl::Image* Image::DrawnSprite() const {
    if (rl::Image* sprite = _overrideSprite.Get()) return sprite;
    return _sprite.Get();
}

void Image::SetNativeSize() {
    const rl::Image* sprite = DrawnSprite();
    RectTransform* rect = GetRectTransform();
    if (!sprite || !rect) return;
    rect->SetSizeDelta({float(sprite->Data().width), float(sprite->Data().height)});
}

void Image::SetFillAmount(float amount) {
    _fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetShineStrength(float strength) {
    _shineStrength = std::clamp(strength, 0.0f, 1.0f);
}

void Image::Populate(GraphicPainter& painter) const {
    const rl::Image* sprite = DrawnSprite();
    UiTexture texture;
    if (sprite) texture = {sprite->Id(), &sprite->Data(), 0, {}, {}};
    const UiEffects effects{_greyscale ? 1.0f : 0.0f, _shineStrength, _shinePosition, 0.25f};
    const Color color = DrawnColor();
    const Rect& rect = painter.LocalRect();
    const float amount = std::clamp(_fillAmount, 0.0f, 1.0f);
    if (_fillMethod == FillMethod::None || amount >= 1.0f) {
        painter.AddRect(rect, {0.0f, 1.0f}, {1.0f, 0.0f}, color, texture, effects);
        return;
    }
    if (!(amount > 0.0f)) return; // nothing, or not a number
    if (_fillMethod == FillMethod::Horizontal || _fillMethod == FillMethod::Vertical) {
        // The filled part as fractions of the rectangle, from the origin's edge.
        glm::vec2 lo{0.0f}, hi{1.0f};
        const bool horizontal = _fillMethod == FillMethod::Horizontal;
        const bool fromFar = horizontal ? _fillOrigin == FillOrigin::Right : _fillOrigin == FillOrigin::Top;
        const int axis = horizontal ? 0 : 1;
        if (fromFar)
            lo[axis] = 1.0f - amount;
        else
            hi[axis] = amount;
        const Corner a = At(rect, lo), b = At(rect, hi);
        painter.AddRect({a.position, b.position}, a.uv, b.uv, color, texture, effects);
        return;
    }
    // Radial: triangles from the centre, an eighth of a turn at most each, so that every edge point
    // between two of them lies on one side of the rectangle.
    constexpr float kTurn = 6.28318530718f;
    const float start = OriginAngle(_fillOrigin);
    const float sweep = (_fillClockwise ? -1.0f : 1.0f) * amount * kTurn;
    const int pieces = std::max(1, int(std::ceil(amount * 8.0f - 1e-4f)));
    const Corner centre = At(rect, {0.5f, 0.5f});
    for (int i = 0; i < pieces; ++i) {
        const float a0 = start + sweep * float(i) / float(pieces);
        const float a1 = start + sweep * float(i + 1) / float(pieces);
        // The square's corner between the two ends, when the piece goes round one.
        const glm::vec2 e0 = EdgeAt(a0), e1 = EdgeAt(a1);
        const float mid = (a0 + a1) * 0.5f;
        glm::vec2 m = EdgeAt(mid);
        const glm::vec2 corner{std::cos(mid) > 0 ? 1.0f : 0.0f, std::sin(mid) > 0 ? 1.0f : 0.0f};
        const bool turnsCorner = (e0.x != e1.x && e0.y != e1.y);
        if (turnsCorner) m = corner;
        const Corner c0 = At(rect, e0), cm = At(rect, m), c1 = At(rect, e1);
        painter.AddQuad({centre.position, c0.position, cm.position, c1.position},
                        {centre.uv, c0.uv, cm.uv, c1.uv}, color, texture, effects);
    }
}

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Base<Graphic>()
        .Field("_sprite", &Image::_sprite)
        .Field("_fillMethod", &Image::_fillMethod)
        .Field("_fillOrigin", &Image::_fillOrigin)
        .Field("_fillClockwise", &Image::_fillClockwise)
        .Field("_fillAmount", &Image::_fillAmount)
        .Field("_greyscale", &Image::_greyscale)
        .Field("_shineStrength", &Image::_shineStrength)
        .Field("_shinePosition", &Image::_shinePosition)
        .CheckLoaded(&Image::CheckLoaded);
}

void Image::CheckLoaded(std::vector<ContentProblem>& problems) {
    if (!(_fillAmount >= 0.0f && _fillAmount <= 1.0f))
        problems.push_back(
            {"/_fillAmount", fmt::format("expected a number from 0 to 1, found {}", _fillAmount)});
    if (!(_shineStrength >= 0.0f && _shineStrength <= 1.0f))
        problems.push_back(
            {"/_shineStrength", fmt::format("expected a number from 0 to 1, found {}", _shineStrength)});
}

} // namespace rl::ui
