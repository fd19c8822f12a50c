/*
 * Shows a 3D object inside a UI rectangle by way of a texture. Awake creates the texture and puts
 * the target's renderers on the Ui layer, and Update turns the target. Populate then records a
 * model pass, with the target's meshes and a camera from LookAtPose, that fills the texture, and
 * adds a rectangle that displays it. The texture lives from Awake to OnDestroy.
 */
#include "engine/ui/model_view.h"

#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace rl::ui {
namespace {

// A side of the picture, in pixels: a cell larger than this is drawn stretched.
constexpr int kMaxPictureSide = 2048;

bool IsFinite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void PutOnUiLayer(GameObject& root) {
    std::vector<Component*> renderers;
    root.GetComponentsInChildren(TypeOf<MeshRenderer>(), true, renderers);
    for (Component* renderer : renderers)
        static_cast<MeshRenderer*>(renderer)->SetLayer(RenderLayer::Ui);
}

} // namespace

Pose LookAtPose(glm::vec3 target, glm::vec3 offset) {
    const glm::vec3 position = target + offset;
    // The camera looks back along the offset: with offset (0, 0, -5) it faces (0, 0, 1). A zero
    // offset has no direction to normalize, so it faces forward instead.
    const glm::vec3 along = glm::length(offset) > 0.0f ? -glm::normalize(offset) : glm::vec3(0, 0, 1);
    // Straight down or up the world's up axis: the screen's up is then the world's forward.
    const glm::vec3 up = std::abs(along.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::quat q = glm::quatLookAtLH(along, up);
    return {{position.x, position.y, position.z}, {q.x, q.y, q.z, q.w}};
}

void UiModelView::SetTarget(Ref<GameObject> target) {
    _target = target;
    // Only renderers present now are moved to the layer; for ones added below the target later,
    // SetTarget has to be called again.
    if (GameObject* object = _target.Get()) PutOnUiLayer(*object);
}

void UiModelView::Awake() {
    if (RenderSystem* renderer = GetWorld().FindSystem<RenderSystem>()) _texture = renderer->CreateTexture();
    // A target loaded from content is written straight into the field and never passes through
    // SetTarget, so its layer is set here.
    if (GameObject* object = _target.Get()) PutOnUiLayer(*object);
}

void UiModelView::OnDestroy() {
    if (RenderSystem* renderer = GetWorld().FindSystem<RenderSystem>()) renderer->DestroyTexture(_texture);
    _texture = {};
}

void UiModelView::Update() {
    GameObject* target = _target.Get();
    // A speed that is not finite would turn the rotation into NaN, and since each turn builds on
    // the last, it would stay so.
    if (!target || _turnSpeed == 0.0f || !std::isfinite(_turnSpeed)) return;
    const float angle = glm::radians(_turnSpeed) * static_cast<float>(GetWorld().Time().unscaledDeltaTime);
    // Anticlockwise seen from above, in the engine's left-handed frame, is a negative turn about +Y.
    target->SetRotation(glm::angleAxis(-angle, glm::vec3(0, 1, 0)) * target->Rotation());
}

void UiModelView::Populate(GraphicPainter& painter) const {
    const GameObject* target = _target.Get();
    RenderSystem* renderer = GetWorld().FindSystem<RenderSystem>();
    if (!target || !renderer || _texture.IsNull()) return;
    const std::optional<GraphicPainter::OnScreen> onScreen = painter.ScreenRect();
    if (!onScreen) return;
    const glm::vec2 size = onScreen->bounds.Size();
    UiModelPass& pass = painter.AddModelPass();
    pass.texture = _texture;
    // At least one pixel, even where a thin rectangle rounds to 0. A rectangle of 3000 by 600
    // pixels gets a picture of 2048 by 600.
    pass.width = std::clamp(static_cast<int>(std::lround(size.x)), 1, kMaxPictureSide);
    pass.height = std::clamp(static_cast<int>(std::lround(size.y)), 1, kMaxPictureSide);
    renderer->Scene().CollectModel(*target, pass.frame);
    pass.frame.camera.pose = LookAtPose(target->Position(), _cameraOffset);
    // SetFieldOfView takes any number, so the range that CheckLoaded expects of content is applied
    // again here.
    pass.frame.camera.verticalFovDegrees = std::clamp(_fieldOfView, 1.0f, 179.0f);
    UiTexture texture;
    texture.owner = Id();
    texture.rendered = _texture;
    painter.AddRect(painter.LocalRect(), {0.0f, 1.0f}, {1.0f, 0.0f}, DrawnColor(), texture);
}

void UiModelView::Reflect(TypeBuilder<UiModelView>& t) {
    t.Base<Graphic>()
        .Field("_target", &UiModelView::_target)
        .Field("_cameraOffset", &UiModelView::_cameraOffset)
        .Field("_fieldOfView", &UiModelView::_fieldOfView)
        .Field("_turnSpeed", &UiModelView::_turnSpeed)
        .CheckLoaded(&UiModelView::CheckLoaded);
}

void UiModelView::CheckLoaded(std::vector<ContentProblem>& problems) {
    // The negated range test also catches NaN, for which both comparisons are false; testing for
    // below 1 or above 179 would let it through.
    if (!(_fieldOfView >= 1.0f && _fieldOfView <= 179.0f))
        problems.push_back(
            {"/_fieldOfView", fmt::format("expected degrees from 1 to 179, found {}", _fieldOfView)});
    if (!(IsFinite(_cameraOffset) && glm::length(_cameraOffset) > 0.0f))
        problems.push_back(
            {"/_cameraOffset", fmt::format("expected a camera away from the target, found [{}, {}, {}]",
                                           _cameraOffset.x, _cameraOffset.y, _cameraOffset.z)});
    if (!std::isfinite(_turnSpeed))
        problems.push_back({"/_turnSpeed", fmt::format("expected a number, found {}", _turnSpeed)});
}

} // namespace rl::ui
