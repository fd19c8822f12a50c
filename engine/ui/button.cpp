/*
 * Keeps a button's look in step with its state. The state is worked out on demand from the
 * button's own flag, the canvas groups above it and the count of held pointers; it is not stored.
 * Setters, pointer events and LateUpdate all end in ApplyTransition, which writes the tint and
 * sprite for that state to the target graphic. Clicks take a separate path through Click, which
 * raises the event only if the button is interactable at that moment.
 */
#include "engine/ui/button.h"

#include "engine/scene/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"

namespace rl::ui {

void Button::SetInteractable(bool interactable) {
    _interactable = interactable;
    ApplyTransition();
}

bool Button::IsInteractable() const {
    if (!_interactable) return false;
    // Starts at the button's own object, so a group beside the button counts too.
    for (const GameObject* object = &GetGameObject(); object; object = object->Parent()) {
        const CanvasGroup* group = object->GetComponent<CanvasGroup>();
        if (!group || !group->Enabled()) continue;
        if (!group->Interactable()) return false;
        // Checked after the group's own flag: a group that ignores its parents can still disable
        // the button, but groups above it no longer can.
        if (group->IgnoreParentGroups()) break;
    }
    return true;
}

ButtonState Button::State() const {
    // Disabled wins over pressed. The count is kept, so a button made interactable again while
    // held looks pressed.
    if (!IsInteractable()) return ButtonState::Disabled;
    return _pressCount > 0 ? ButtonState::Pressed : ButtonState::Normal;
}

void Button::SetTargetGraphic(Ref<Graphic> graphic) {
    // The old graphic is given back its plain look first; nothing would reset it once the button
    // lets go of it.
    if (Graphic* old = _targetGraphic.Get()) old->SetTint({});
    // The cast gives null for a null pointer as well as for another kind of graphic, so no further
    // check is needed.
    if (auto* image = dynamic_cast<Image*>(_targetGraphic.Get())) image->SetOverrideSprite({});
    _targetGraphic = graphic;
    ApplyTransition();
}

void Button::SetTransition(ButtonTransition transition) {
    _transition = transition;
    ApplyTransition();
}

void Button::SetColors(Color normal, Color pressed, Color disabled) {
    _normalColor = normal;
    _pressedColor = pressed;
    _disabledColor = disabled;
    ApplyTransition();
}

// These are rl::Image assets, not the Image component of this namespace that shows them.
void Button::SetSprites(Ref<rl::Image> pressed, Ref<rl::Image> disabled) {
    _pressedSprite = pressed;
    _disabledSprite = disabled;
    ApplyTransition();
}

void Button::OnPointerDown(const PointerEventData& /*event*/) {
    // A count, not a flag: with two pointers down and one lifted, 1 remains and the button stays
    // pressed.
    ++_pressCount;
    ApplyTransition();
}

void Button::OnPointerUp(const PointerEventData& /*event*/) {
    // OnDisable may have cleared the count while a pointer was held. Without the check its release
    // would give -1, and the next press would only reach 0 and not show.
    if (_pressCount > 0) --_pressCount;
    ApplyTransition();
}

void Button::OnPointerClick(const PointerEventData& /*event*/) {
    Click();
}

void Button::Click() {
    if (IsInteractable()) _clicked.Raise();
}

void Button::ApplyTransition() {
    Graphic* target = _targetGraphic.Get();
    if (!target) return;
    const ButtonState state = State();
    // Set under every transition, so switching away from ColorTint does not leave the last state's
    // tint behind.
    target->SetTint(_transition == ButtonTransition::ColorTint
                        ? (state == ButtonState::Pressed    ? _pressedColor
                           : state == ButtonState::Disabled ? _disabledColor
                                                            : _normalColor)
                        : Color{});
    if (auto* image = dynamic_cast<Image*>(target)) {
        // Stays empty unless the transition is SpriteSwap, which clears an override left from
        // before.
        Ref<rl::Image> sprite;
        if (_transition == ButtonTransition::SpriteSwap)
            sprite = state == ButtonState::Pressed    ? _pressedSprite
                     : state == ButtonState::Disabled ? _disabledSprite
                                                      : Ref<rl::Image>{};
        image->SetOverrideSprite(sprite);
    }
}

void Button::Awake() {
    // Designer data leaves the target out for the usual case: the image on the button itself.
    if (!_targetGraphic)
        if (Graphic* own = GetGameObject().GetComponent<Graphic>()) _targetGraphic = RefTo(*own);
}

void Button::OnEnable() {
    ApplyTransition();
}

void Button::OnDisable() {
    // A press in progress does not come back to a disabled button.
    _pressCount = 0;
    ApplyTransition();
}

void Button::LateUpdate() {
    // A canvas group over it may have changed its interactable flag since the last frame.
    ApplyTransition();
}

// The strings are the keys used in designer data, so renaming one breaks existing content. The
// press count and the event are run-time state and are left out.
void Button::Reflect(TypeBuilder<Button>& t) {
    t.Base<Component>()
        .Implements<IPointerDownHandler>()
        .Implements<IPointerUpHandler>()
        .Implements<IPointerClickHandler>()
        .Field("_interactable", &Button::_interactable)
        .Field("_targetGraphic", &Button::_targetGraphic)
        .Field("_transition", &Button::_transition)
        .Field("_normalColor", &Button::_normalColor)
        .Field("_pressedColor", &Button::_pressedColor)
        .Field("_disabledColor", &Button::_disabledColor)
        .Field("_pressedSprite", &Button::_pressedSprite)
        .Field("_disabledSprite", &Button::_disabledSprite);
}

} // namespace rl::ui
