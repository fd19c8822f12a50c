/*
 * Builds the input blocker as a child object of the screen and switches it through its image. The
 * image's raycast flag is the only state, so there is no second copy to keep in step.
 */
#include "game/screens/raycast_blocker.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace rl {

RaycastBlocker& RaycastBlocker::CreateOn(GameObject& screen) {
    // Made last of the screen's children, so drawn over its content and hit before it.
    GameObject& object = screen.GetScene().CreateGameObject("Raycast Blocker", &screen);
    object.AddComponent<ui::RectTransform>([](ui::RectTransform& rect) {
        // Anchors on opposite corners with a zero size delta make the rectangle follow the
        // screen's size.
        rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        rect.SetAnchoredPosition({0.0f, 0.0f});
        rect.SetSizeDelta({0.0f, 0.0f});
    });
    object.AddComponent<ui::Image>([](ui::Image& image) { image.SetColor({0.0f, 0.0f, 0.0f, 0.0f}); });
    return object.AddComponent<RaycastBlocker>();
}

bool RaycastBlocker::Active() const {
    const auto* image = GetComponent<ui::Image>();
    return image && image->RaycastTarget();
}

void RaycastBlocker::SetActive(bool active) {
    GetGameObject().GetComponent<ui::Image>()->SetRaycastTarget(active);
}

} // namespace rl
