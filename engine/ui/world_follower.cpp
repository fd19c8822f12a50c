/*
 * Has the UI trees collected again whenever a follower is enabled or disabled, because a tree's
 * node holds a pointer to its element's follower, and reflects the follower's fields.
 */
#include "engine/ui/world_follower.h"

#include "engine/ui/ui_system.h"

namespace rl::ui {

void WorldPointFollower::OnEnable() {
    if (UiSystem* system = FindUiSystem(*this)) system->MarkStructureDirty();
}

void WorldPointFollower::OnDisable() {
    if (UiSystem* system = FindUiSystem(*this)) system->MarkStructureDirty();
}

void WorldPointFollower::Reflect(TypeBuilder<WorldPointFollower>& t) {
    t.Base<Component>()
        .Field("_target", &WorldPointFollower::_target)
        .Field("_worldOffset", &WorldPointFollower::_worldOffset)
        .UniquePerObject();
}

} // namespace rl::ui
