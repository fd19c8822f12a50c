/*
 * Folds the settings of nested groups into one state, a step down the hierarchy at a time, and
 * tells the UI system when that state may have changed. A changed setting marks the layout dirty,
 * while a group coming or going marks the structure dirty. With no UI system found, a setter just
 * stores its value.
 */
#include "engine/ui/canvas_group.h"

#include "engine/ui/ui_system.h"

#include <fmt/format.h>

#include <algorithm>

namespace rl::ui {

GroupState Combine(const GroupState& parent, const CanvasGroup* group) {
    if (!group) return parent;
    // Under a parent at alpha 0.5, a group at 0.4 gives 0.2; if it ignores its parents it starts
    // from the default state and gives 0.4.
    const GroupState above = group->IgnoreParentGroups() ? GroupState{} : parent;
    return {above.alpha * group->Alpha(), above.interactable && group->Interactable(),
            above.blocksRaycasts && group->BlocksRaycasts()};
}

void CanvasGroup::SetAlpha(float alpha) {
    _alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (UiSystem* system = FindUiSystem(*this)) system->MarkLayoutDirty();
}

void CanvasGroup::SetInteractable(bool interactable) {
    _interactable = interactable;
    if (UiSystem* system = FindUiSystem(*this)) system->MarkLayoutDirty();
}

void CanvasGroup::SetBlocksRaycasts(bool blocks) {
    _blocksRaycasts = blocks;
    if (UiSystem* system = FindUiSystem(*this)) system->MarkLayoutDirty();
}

void CanvasGroup::SetIgnoreParentGroups(bool ignore) {
    _ignoreParentGroups = ignore;
    if (UiSystem* system = FindUiSystem(*this)) system->MarkLayoutDirty();
}

void CanvasGroup::OnEnable() {
    if (UiSystem* system = FindUiSystem(*this)) system->MarkStructureDirty();
}

void CanvasGroup::OnDisable() {
    if (UiSystem* system = FindUiSystem(*this)) system->MarkStructureDirty();
}

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.Base<Component>()
        .Field("_alpha", &CanvasGroup::_alpha)
        .Field("_interactable", &CanvasGroup::_interactable)
        .Field("_blocksRaycasts", &CanvasGroup::_blocksRaycasts)
        .Field("_ignoreParentGroups", &CanvasGroup::_ignoreParentGroups)
        .CheckLoaded(&CanvasGroup::CheckLoaded)
        .UniquePerObject();
}

void CanvasGroup::CheckLoaded(std::vector<ContentProblem>& problems) {
    // Negated so that a NaN, which fails both comparisons, is reported too.
    if (!(_alpha >= 0.0f && _alpha <= 1.0f))
        problems.push_back({"/_alpha", fmt::format("expected a number from 0 to 1, found {}", _alpha)});
}

} // namespace rl::ui
