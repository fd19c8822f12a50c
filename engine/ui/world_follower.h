#pragma once
// WorldPointFollower: keeps its element's pivot on the screen point where a point of the world is
// drawn (a marker over a vehicle, a label over a checkpoint), through WorldToScreen under the
// renderer's live view.
//
//     {"type": "WorldPointFollower", "fields": {"_target": {"ref": "Checkpoint"}, "_worldOffset": [0, 2, 0]}}
//
// The point is the target's position plus `_worldOffset` metres along the world's axes. While it is
// behind the camera (or nearer than its near plane), or there is no target, the element and its
// subtree are hidden: not drawn, and pointers pass through. Its anchors no longer place it; its
// size, pivot, scale and turn still apply.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"

#include <glm/glm.hpp>

namespace rl {
class GameObject;
}

namespace rl::ui {

class WorldPointFollower final : public Component {
public:
    GameObject* Target() const { return _target.Get(); }
    void SetTarget(Ref<GameObject> target) { _target = target; }
    glm::vec3 WorldOffset() const { return _worldOffset; }
    void SetWorldOffset(glm::vec3 offset) { _worldOffset = offset; }

    static void Reflect(TypeBuilder<WorldPointFollower>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<GameObject> _target;
    glm::vec3 _worldOffset{0.0f};
};

} // namespace rl::ui
