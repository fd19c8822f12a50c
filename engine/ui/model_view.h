#pragma once
// UiModelView: a Graphic that shows a 3D object (a vehicle in a store cell) in its rectangle, seen
// from a camera of its own, turning about the world's up axis if asked.
//
//     {"type": "UiModelView", "fields": {"_target": {"ref": "Display"}, "_cameraOffset": [0, 1.5, -5],
//         "_fieldOfView": 30, "_turnSpeed": 45, "_color": "#FFFFFF"}}
//
// The target's MeshRenderers of the Ui layer (mesh_renderer.h) are the picture: the renderer draws
// them into a texture of the rectangle's size on screen before the UI pass, and the view shows that
// texture in its place among the UI (masks clip it, canvas groups fade it, its colour tints it);
// the World pass never draws them. The camera stands `_cameraOffset` metres from the target (along
// the world's axes) and looks at it, `_fieldOfView` degrees high.
//
// A view that is not drawn (hidden, faded out, masked off or off screen) asks for no picture, so a
// store page with no cell shown costs the renderer nothing.

#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "platform/render.h"

#include <glm/glm.hpp>
#include <vector>

namespace rl {
class GameObject;
}

namespace rl::ui {

class UiModelView final : public Graphic {
public:
    GameObject* Target() const { return _target.Get(); }
    // Puts every MeshRenderer on `target` and below on the Ui layer, so that it is drawn here only.
    void SetTarget(Ref<GameObject> target);
    glm::vec3 CameraOffset() const { return _cameraOffset; }
    void SetCameraOffset(glm::vec3 offset) { _cameraOffset = offset; }
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    // Degrees a second of real time (a paused game's store still turns), anticlockwise from above.
    float TurnSpeed() const { return _turnSpeed; }
    void SetTurnSpeed(float degreesPerSecond) { _turnSpeed = degreesPerSecond; }
    // What the picture is drawn into; null in a world without a renderer.
    TextureHandle Texture() const { return _texture; }

    void Populate(GraphicPainter& painter) const override;

    static void Reflect(TypeBuilder<UiModelView>& t);
    void CheckLoaded(std::vector<ContentProblem>& problems);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    Ref<GameObject> _target;
    glm::vec3 _cameraOffset{0.0f, 1.5f, -5.0f};
    float _fieldOfView = 30.0f;
    float _turnSpeed = 0.0f;
    TextureHandle _texture;
};

// Where a camera `offset` metres from `target` stands and how it is turned to look at it.
Pose LookAtPose(glm::vec3 target, glm::vec3 offset);

} // namespace rl::ui
