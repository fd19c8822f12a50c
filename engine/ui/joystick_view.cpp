/*
 * Mirrors the input's joystick state onto two UI elements, once per Update. Both are shown or
 * hidden first, then the base is placed, the layout is run, and the knob is placed against that
 * fresh layout. The order matters because placing reads the parent's last computed rectangle and
 * transform.
 */
#include "engine/ui/joystick_view.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "platform/input.h"

#include <glm/glm.hpp>

namespace rl::ui {
namespace {

// Puts the element's pivot under the screen point, as of its parent's last layout.
void PlaceAt(RectTransform& rect, glm::vec2 screen) {
    // Without a parent that has a RectTransform, or when the screen point has no place in the
    // parent's frame, the element stays where it was.
    const GameObject* parentObject = rect.GetGameObject().Parent();
    const RectTransform* parent = parentObject ? parentObject->GetComponent<RectTransform>() : nullptr;
    if (!parent) return;
    const std::optional<glm::vec2> local = parent->ScreenToLocal(screen);
    if (!local) return;
    // Where the anchors alone would put the pivot, in the parent's frame.
    const Rect& area = parent->LocalRect();
    // Each axis takes the point between the two anchors at the pivot's fraction. With an area from
    // (-100, -50) to (100, 50) and both anchors at (1, 1), this is (100, 50), so a local point of
    // (80, 30) gives an anchored position of (-20, -20).
    const glm::vec2 anchored =
        area.min + glm::mix(rect.AnchorMin(), rect.AnchorMax(), rect.Pivot()) * area.Size();
    rect.SetAnchoredPosition(*local - anchored);
}

// Accepts null, and calls SetActive only on a change, since Update asks for the same state frame
// after frame.
void Show(RectTransform* rect, bool visible) {
    if (rect && rect->GetGameObject().ActiveSelf() != visible) rect->GetGameObject().SetActive(visible);
}

// Walks from the object up to the root, so the object itself counts as a match.
bool IsSelfOrAbove(const GameObject& candidate, const GameObject& self) {
    for (const GameObject* object = &self; object; object = object->Parent())
        if (object == &candidate) return true;
    return false;
}

} // namespace

void JoystickView::Update() {
    const IInput* input = GetWorld().FindSystem<IInput>();
    // With no input system the view falls back to a default-built state.
    const rl::JoystickView view = input ? input->State().joystick : rl::JoystickView{};
    RectTransform* base = _base.Get();
    RectTransform* knob = _knob.Get();
    Show(base, view.visible);
    Show(knob, view.visible);
    if (!view.visible) return;
    if (base) PlaceAt(*base, {view.centreX, view.centreY});
    // The knob's parent may be the base just moved (or just shown): laid out first.
    if (UiSystem* ui = FindUiSystem(*this)) ui->LayoutNow(GetWorld());
    if (knob) PlaceAt(*knob, {view.knobX, view.knobY});
}

void JoystickView::CheckLoaded(std::vector<ContentProblem>& problems) {
    const struct {
        const char* field;
        const RectTransform* rect;
    } parts[] = {{"/_base", _base.Get()}, {"/_knob", _knob.Get()}};
    // Both fields are checked independently, so one load can report a problem for each.
    for (const auto& part : parts) {
        if (!part.rect)
            problems.push_back({part.field, "expected a RectTransform, found none"});
        else if (IsSelfOrAbove(part.rect->GetGameObject(), GetGameObject()))
            problems.push_back({part.field, "expected an element below the JoystickView's own, found its own "
                                            "or one above it (hiding it would stop the view)"});
    }
}

void JoystickView::Reflect(TypeBuilder<JoystickView>& t) {
    t.Base<Component>()
        .Field("_base", &JoystickView::_base)
        .Field("_knob", &JoystickView::_knob)
        .CheckLoaded(&JoystickView::CheckLoaded);
}

} // namespace rl::ui
