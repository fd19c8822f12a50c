#pragma once
// Toggle: a switch that a click turns on or off, with a graphic (a check mark) drawn only while it
// is on, and ValueChanged raised once for each change, with the new state.
//
//     {"type": "Toggle", "fields": {"_isOn": true, "_graphic": {"ref": "check"},
//         "_group": {"ref": "tabs"}, "_interactable": true}}
//
// In a ToggleGroup at most one of the group's toggles is on: turning one on turns the one that was
// on off (each raises its own ValueChanged, the one turned off first); unless the group allows none,
// the one on does not turn off when clicked. A group whose designer data has several on keeps the
// first that joined on and the others off (or, allowing none, with none on, turns the first on),
// silently, as it starts: these are its first states, not changes.
//
// A toggle that is not interactable ignores clicks; SetIsOn still sets it. Its graphic must be
// another object's (a check mark above its background): hidden, the toggle's own would leave
// nothing to click. Designer data that names it is a load error.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_event.h"

#include <vector>

namespace rl::ui {

class Graphic;
class Toggle;

class ToggleGroup final : public Component {
public:
    bool AllowSwitchOff() const { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool allow) { _allowSwitchOff = allow; }
    // The toggle that is on, or null.
    Toggle* ActiveToggle() const;
    std::vector<Toggle*> Toggles() const;

    static void Reflect(TypeBuilder<ToggleGroup>& t) {
        t.Base<Component>().Field("_allowSwitchOff", &ToggleGroup::_allowSwitchOff);
    }

protected:
    void Start() override;

private:
    friend class Toggle;
    void Join(Toggle& toggle);
    void Leave(Toggle& toggle);
    // `toggle` (one of the group's) asks to be `on`: the group's rule decides, and each toggle that
    // changes raises its event.
    void Request(Toggle& toggle, bool on);
    void Settle();

    bool _allowSwitchOff = false;
    std::vector<Ref<Toggle>> _toggles; // enabled ones, in the order they joined
    bool _started = false;
};

class Toggle final : public Component, public IPointerClickHandler {
public:
    bool IsOn() const { return _isOn; }
    // Through the group's rule when in one; raises ValueChanged when the state changes.
    void SetIsOn(bool on);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    ToggleGroup* Group() const { return _group.Get(); }
    Graphic* OnGraphic() const { return _graphic.Get(); }

    UiEvent<bool>& ValueChanged() { return _valueChanged; }

    void OnPointerClick(const PointerEventData& event) override;

    static void Reflect(TypeBuilder<Toggle>& t) {
        t.Base<Component>()
            .Implements<IPointerClickHandler>()
            .Field("_isOn", &Toggle::_isOn)
            .Field("_graphic", &Toggle::_graphic)
            .Field("_group", &Toggle::_group)
            .Field("_interactable", &Toggle::_interactable)
            .CheckLoaded(&Toggle::CheckLoaded);
    }
    void CheckLoaded(std::vector<ContentProblem>& problems);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    // Sets the state, shows or hides the graphic and, when `notify` and it changed, raises the event.
    void Apply(bool on, bool notify);

    bool _isOn = false;
    Ref<Graphic> _graphic;
    Ref<ToggleGroup> _group;
    bool _interactable = true;
    UiEvent<bool> _valueChanged;
};

} // namespace rl::ui
