#pragma once
// Button: a click target with a look per state on its target graphic.
//
//     {"type": "Button", "fields": {"_targetGraphic": {"ref": "background"}, "_transition": "ColorTint",
//         "_normalColor": "#FFFFFF", "_pressedColor": "#C8C8C8", "_disabledColor": "#C8C8C880",
//         "_pressedSprite": {"asset": "ui/button_down.png"}, "_interactable": true}}
//
// The transition tints the target graphic (ColorTint: its colour times the state's) or, for an
// Image, shows the state's sprite (SpriteSwap: the pressed or disabled sprite, the image's own when
// normal or when none is given). Normal, pressed while a pointer that went down on it is held,
// disabled while it or a canvas group over it is not interactable. A click (a pointer down and up
// on it, no drag) on an interactable button raises Clicked.

#include "engine/core/color.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_event.h"

#include <cstdint>
#include <vector>

namespace rl {
class Image;
}

namespace rl::ui {

class Graphic;

enum class ButtonTransition : uint8_t { None, ColorTint, SpriteSwap };
enum class ButtonState : uint8_t { Normal, Pressed, Disabled };

class Button final : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Interactable itself and under canvas groups that are.
    bool IsInteractable() const;
    ButtonState State() const;

    Graphic* TargetGraphic() const { return _targetGraphic.Get(); }
    void SetTargetGraphic(Ref<Graphic> graphic);
    ButtonTransition Transition() const { return _transition; }
    void SetTransition(ButtonTransition transition);
    void SetColors(Color normal, Color pressed, Color disabled);
    void SetSprites(Ref<rl::Image> pressed, Ref<rl::Image> disabled);

    // Raised on each click of an interactable button, after the pointer came up.
    UiEvent<>& Clicked() { return _clicked; }
    // A click that came from elsewhere than a pointer (a key that presses the default button):
    // raises Clicked when the button is interactable, as a pointer's click would.
    void Click();

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void OnPointerClick(const PointerEventData& event) override;

    static void Reflect(TypeBuilder<Button>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void ApplyTransition();

    bool _interactable = true;
    Ref<Graphic> _targetGraphic;
    ButtonTransition _transition = ButtonTransition::ColorTint;
    Color _normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color _pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color _disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Ref<rl::Image> _pressedSprite;
    Ref<rl::Image> _disabledSprite;

    int _pressCount = 0; // pointers down on it and still held
    UiEvent<> _clicked;
};

} // namespace rl::ui
