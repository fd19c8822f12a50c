/*
 * Keeps the on and off states of toggles in line with the rule of their group. A toggle joins its
 * group when enabled and leaves when disabled, and the order of joining decides which one stays on
 * when several are. A change asked for by code or a click goes through the group while both are
 * active, and otherwise straight to Apply. The group copies its toggles' states into a plain
 * vector, lets the free rule functions compute the next one, and applies the result position by
 * position.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/graphic.h"
#include "engine/ui/toggle_group_rules.h"

#include <algorithm>

namespace rl::ui {

Toggle* ToggleGroup::ActiveToggle() const {
    for (const Ref<Toggle>& toggle : _toggles)
        if (toggle && toggle->IsOn()) return toggle.Get();
    return nullptr;
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> toggles;
    for (const Ref<Toggle>& toggle : _toggles)
        if (toggle) toggles.push_back(toggle.Get());
    return toggles;
}

// Toggles that joined earlier are settled here together; from now on Join settles at each arrival.
void ToggleGroup::Start() {
    _started = true;
    Settle();
}

void ToggleGroup::Join(Toggle& toggle) {
    _toggles.push_back(RefTo(toggle));
    // Toggles that join a running group bring their designer state; it must not break the rule.
    if (_started) Settle();
}

void ToggleGroup::Leave(Toggle& toggle) {
    // References that no longer lead to a toggle are dropped along the way.
    std::erase_if(_toggles, [&](const Ref<Toggle>& member) { return !member || member.Get() == &toggle; });
}

void ToggleGroup::Settle() {
    const std::vector<Toggle*> toggles = Toggles();
    std::vector<bool> states;
    for (const Toggle* toggle : toggles)
        states.push_back(toggle->IsOn());
    states = SettleToggleGroup(std::move(states), _allowSwitchOff);
    for (std::size_t i = 0; i < toggles.size(); ++i)
        toggles[i]->Apply(states[i], false);
}

void ToggleGroup::Request(Toggle& toggle, bool on) {
    const std::vector<Toggle*> toggles = Toggles();
    // For a toggle that is not in the list the index equals the size, and ApplyToggleRequest then
    // returns the states unchanged.
    const auto index =
        static_cast<std::size_t>(std::find(toggles.begin(), toggles.end(), &toggle) - toggles.begin());
    std::vector<bool> states;
    for (const Toggle* member : toggles)
        states.push_back(member->IsOn());
    const std::vector<bool> next = ApplyToggleRequest(states, index, on, _allowSwitchOff);
    // The ones going off first: a listener of the one going on sees the group as it ends up.
    for (bool pass : {false, true})
        for (std::size_t i = 0; i < toggles.size(); ++i)
            if (next[i] == pass && next[i] != states[i]) toggles[i]->Apply(next[i], true);
}

void Toggle::SetIsOn(bool on) {
    ToggleGroup* group = _group.Get();
    if (group && IsActiveAndEnabled() && group->IsActiveAndEnabled())
        group->Request(*this, on);
    else
        Apply(on, true);
}

void Toggle::OnPointerClick(const PointerEventData& /*event*/) {
    if (_interactable) SetIsOn(!_isOn);
}

// The graphic is set even when the state stays the same, which is how Awake brings it in line with
// the loaded value. State and graphic change before the event, so a listener reads the new ones.
void Toggle::Apply(bool on, bool notify) {
    const bool changed = on != _isOn;
    _isOn = on;
    if (Graphic* graphic = _graphic.Get()) graphic->SetEnabled(on);
    if (changed && notify) _valueChanged.Raise(on);
}

void Toggle::CheckLoaded(std::vector<ContentProblem>& problems) {
    if (const Graphic* graphic = _graphic.Get(); graphic && &graphic->GetGameObject() == &GetGameObject())
        problems.push_back({"/_graphic",
                            "expected the graphic of another object (a check mark), found the toggle's "
                            "own, which once hidden would leave nothing to click"});
}

void Toggle::Awake() {
    Apply(_isOn, false);
}

void Toggle::OnEnable() {
    if (ToggleGroup* group = _group.Get()) group->Join(*this);
}

void Toggle::OnDisable() {
    if (ToggleGroup* group = _group.Get()) group->Leave(*this);
}

} // namespace rl::ui
