/*
 * Puts a canvas group and a graphic behind one alpha interface, so a fade need not know which it
 * moves; the alpha is read from the component at each call, with no copy kept here.
 */
#include "game/screens/transparent_element.h"

#include "engine/core/errors.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace rl {

CanvasGroupTransparentElement::CanvasGroupTransparentElement(ui::CanvasGroup* canvasGroup) {
    if (!canvasGroup) throw ArgumentNullError("canvasGroup");
    _canvasGroup = RefTo(*canvasGroup);
}

float CanvasGroupTransparentElement::Alpha() const {
    return _canvasGroup->Alpha();
}
void CanvasGroupTransparentElement::SetAlpha(float alpha) {
    _canvasGroup->SetAlpha(alpha);
}

GraphicTransparentElement::GraphicTransparentElement(ui::Graphic* graphic) {
    if (!graphic) throw ArgumentNullError("graphic");
    _graphic = RefTo(*graphic);
}

float GraphicTransparentElement::Alpha() const {
    return _graphic->GetColor().a;
}

void GraphicTransparentElement::SetAlpha(float alpha) {
    // Reading the colour back at each call keeps a tint that changed during the fade.
    Color color = _graphic->GetColor();
    color.a = alpha;
    _graphic->SetColor(color);
}

} // namespace rl
