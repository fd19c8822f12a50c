#pragma once
// Graphic: what draws a UI element, the base of Image (image.h) and of text. It draws into its
// RectTransform's rectangle with its colour (straight alpha), times the tint a Button gives it, times
// the alpha of the canvas groups above it.
//
// Whether it takes pointers is `_raycastTarget`, never its alpha: a fully transparent graphic that is
// a raycast target still catches the pointer and hides what is behind it, which is how an invisible
// blocker is made; one with the flag off lets pointers through to what is behind.
//
// A subclass draws by emitting quads in its element's frame through the painter it is given.

#include "engine/core/color.h"
#include "engine/core/type_builder.h"
#include "engine/render/ui_draw_list.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_rect.h"

#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace rl::ui {

class RectTransform;

// What a graphic draws with, handed to Graphic::Populate: its rectangle, and where its quads go.
class GraphicPainter {
public:
    GraphicPainter(const Rect& localRect, const Affine2& localToCanvas, float alpha, const glm::vec4& clip,
                   UiDrawList& out, const class Canvas& canvas)
        : _localRect(localRect)
        , _localToCanvas(localToCanvas)
        , _alpha(alpha)
        , _clip(clip)
        , _out(out)
        , _canvas(canvas) {}

    // The element's rectangle in its own frame (canvas units, its pivot at the origin).
    const Rect& LocalRect() const { return _localRect; }
    // The canvas groups' alpha over the element, which every quad's colour is multiplied by.
    float Alpha() const { return _alpha; }
    // Screen pixels a canvas unit, roughly (for text: the pixel height to rasterise glyphs at).
    float PixelsPerUnit() const;

    // One quad, its corners in the element's frame (canvas units, y up) in order around it, with
    // their texture coordinates ((0, 0) the image's top-left); the alpha above is applied here.
    // Left out when the canvas cannot be seen there (a world-space corner behind the camera).
    void AddQuad(const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& uvs, Color color,
                 const UiTexture& texture = {}, const UiEffects& effects = {});
    // The rectangle `rect` (element frame) with `uv` the texture's part at its corners: min is the
    // bottom-left corner's coordinate, max the top-right's.
    void AddRect(const Rect& rect, glm::vec2 uvBottomLeft, glm::vec2 uvTopRight, Color color,
                 const UiTexture& texture = {}, const UiEffects& effects = {});

    // The screen pixels the element's rectangle covers (its bounds) and the part of them its masks
    // and the screen let show; nothing when no part shows or the canvas cannot be seen there.
    struct OnScreen {
        Rect bounds;
        Rect visible;
    };
    std::optional<OnScreen> ScreenRect() const;
    // A picture drawn before every quad of the list, for quads to show (UiTexture::rendered).
    UiModelPass& AddModelPass();

private:
    Rect _localRect;
    Affine2 _localToCanvas;
    float _alpha;
    glm::vec4 _clip;
    UiDrawList& _out;
    const Canvas& _canvas;
};

class Graphic : public Component {
public:
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target);
    // Multiplies the colour as it is drawn; a Button's transition sets it. White leaves it alone.
    Color Tint() const { return _tint; }
    void SetTint(Color tint) { _tint = tint; }
    // The colour drawn: the colour times the tint.
    Color DrawnColor() const;

    RectTransform* GetRectTransform() const;

    // Emits this graphic's quads for the frame. Called in the UI pass, in drawing order, only while
    // the graphic is enabled on an active object; `painter` knows the rectangle laid out.
    virtual void Populate(GraphicPainter& painter) const = 0;

    static void Reflect(TypeBuilder<Graphic>& t);

protected:
    Graphic() = default;
    void OnEnable() override;
    void OnDisable() override;

private:
    Color _color;
    bool _raycastTarget = true;
    Color _tint;
};

} // namespace rl::ui
