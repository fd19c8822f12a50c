/*
 * Tells the UI system that its structure changed whenever a mask is switched on or off; the
 * clipping is not done here.
 */
#include "engine/ui/rect_mask.h"

#include "engine/ui/ui_system.h"

namespace rl::ui {

void RectMask::OnEnable() {
    if (UiSystem* system = FindUiSystem(*this)) system->MarkStructureDirty();
}

void RectMask::OnDisable() {
    if (UiSystem* system = FindUiSystem(*this)) system->MarkStructureDirty();
}

void RectMask::Reflect(TypeBuilder<RectMask>& t) {
    t.Base<Component>().UniquePerObject();
}

} // namespace rl::ui
