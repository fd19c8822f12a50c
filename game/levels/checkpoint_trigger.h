#pragma once
// A checkpoint of a level track: the place a revived vehicle starts from. A track's checkpoints are
// the triggers below its checkpoints origin, in hierarchy order. A vehicle's body (a rigid body
// tagged "Car") entering it marks it achieved; a restore marks it achieved as forced, so that its
// decorations jump to their end state without effects. It is achieved once.

#include "engine/core/type_builder.h"
#include "engine/physics/collision.h"
#include "engine/scene/component.h"
#include "game/frame/listener_list.h"

#include <glm/glm.hpp>

namespace rl {

struct AchievementArgs {
    // Marked by a restore rather than reached by driving.
    bool Forced = false;
};

class CheckpointTrigger : public Component, public PhysicsCallbacks {
public:
    static constexpr const char* kCarTag = "Car";

    // Marks it achieved as forced (a restore); nothing when it is already.
    void MakeAchieved() { Achieve(true); }

    int Index() const { return _index; }
    void SetIndex(int index) { _index = index; }
    bool IsAchieved() const { return _isAchieved; }
    glm::vec3 Position() const;

    ListenerList<CheckpointTrigger&, const AchievementArgs&>& Achieved() { return _achieved; }

    void OnTriggerEnter(Collider& other) override;

    static void Reflect(TypeBuilder<CheckpointTrigger>& t) { t.Base<Component>(); }

private:
    void Achieve(bool forced);

    int _index = 0;
    bool _isAchieved = false;
    ListenerList<CheckpointTrigger&, const AchievementArgs&> _achieved;
};

} // namespace rl
