#pragma once
// CanvasGroup: settings for a whole subtree of UI.
//
//     {"type": "CanvasGroup", "fields": {"_alpha": 0.5, "_interactable": false, "_blocksRaycasts": true,
//         "_ignoreParentGroups": false}}
//
// Effective values combine up the hierarchy: alphas multiply, and the subtree is interactable, or
// blocks pointers, only when every group over it says so; a group that ignores its parent groups
// starts the combination afresh. A subtree that does not block lets pointers through to what is
// behind it, as if it were not there. One that is not interactable still catches pointers (hides
// what is behind) but sends them to no handler in it. Alpha only fades the drawing: a group at alpha
// 0 still catches pointers.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"

#include <vector>

namespace rl::ui {

class CanvasGroup final : public Component {
public:
    float Alpha() const { return _alpha; }
    bool Interactable() const { return _interactable; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);
    void SetInteractable(bool interactable);
    void SetBlocksRaycasts(bool blocks);
    void SetIgnoreParentGroups(bool ignore);

    static void Reflect(TypeBuilder<CanvasGroup>& t);
    void CheckLoaded(std::vector<ContentProblem>& problems);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

// What the groups over an element come to.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// `parent` (the state above) combined with `group`, the group on the element, if any (and enabled).
GroupState Combine(const GroupState& parent, const CanvasGroup* group);

} // namespace rl::ui
