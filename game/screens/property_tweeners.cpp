/*
 * Connects the generic screen tweeners to actual properties: alpha, anchored position, local
 * rotation, scale and light intensity. Each constructor settles the open state, given or read from
 * the target at that moment, and hands it with the closed state to the base class. Values then
 * reach the target through SetCurrentState, which limits them where the property has bounds.
 */
#include "game/screens/property_tweeners.h"

#include "engine/core/errors.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>

namespace rl {
namespace {

// Used inside the base class initialisers. As the argument of value_or it is evaluated even when
// an open state is given, so a null target throws ArgumentNullError in both cases.
template <class T>
T& Required(T* value, const char* name) {
    if (!value) throw ArgumentNullError(name);
    return *value;
}

} // namespace

// The element is kept as a plain pointer, unlike the Ref of the other tweeners, so it has to
// outlive this one.
AlphaScreenTweener::AlphaScreenTweener(ITransparentElement* transparentElement,
                                       std::optional<float> openState, float closedState)
    : FloatScreenTweener(openState.value_or(Required(transparentElement, "transparentElement").Alpha()),
                         closedState)
    , _element(transparentElement) {}

void AlphaScreenTweener::SetCurrentState(const float& value) {
    _element->SetAlpha(std::clamp(value, 0.0f, 1.0f));
}

namespace {
glm::vec3 AnchoredPositionOf(const ui::RectTransform& transform) {
    return {transform.AnchoredPosition(), 0.0f};
}
} // namespace

// The base is initialised before _transform, so the null check has already run when *transform is
// taken.
AnchoredPositionScreenTweener::AnchoredPositionScreenTweener(ui::RectTransform* transform,
                                                             std::optional<glm::vec3> openState,
                                                             glm::vec3 closedState)
    : Vector3ScreenTweener(openState.value_or(AnchoredPositionOf(Required(transform, "transform"))),
                           closedState)
    , _transform(RefTo(*transform)) {}

glm::vec3 AnchoredPositionScreenTweener::CurrentState() const {
    return AnchoredPositionOf(*_transform);
}

void AnchoredPositionScreenTweener::SetCurrentState(const glm::vec3& value) {
    _transform->SetAnchoredPosition({value.x, value.y});
}

LocalRotationScreenTweener::LocalRotationScreenTweener(GameObject* transform,
                                                       std::optional<glm::quat> openState,
                                                       glm::quat closedState)
    : QuaternionScreenTweener(openState.value_or(Required(transform, "transform").LocalRotation()),
                              closedState)
    , _transform(RefTo(*transform)) {}

ScaleScreenTweener::ScaleScreenTweener(GameObject* transform, std::optional<glm::vec3> openState,
                                       glm::vec3 closedState)
    : Vector3ScreenTweener(openState.value_or(Required(transform, "transform").LocalScale()), closedState)
    , _transform(RefTo(*transform)) {}

LightIntensityScreenTweener::LightIntensityScreenTweener(DirectionalLight* light,
                                                         std::optional<float> openState, float closedState)
    : FloatScreenTweener(openState.value_or(Required(light, "light").Intensity()), closedState)
    , _light(RefTo(*light)) {}

// Bounded only from below: -0.0875 is written as 0, while an overshoot above the open intensity
// goes through.
void LightIntensityScreenTweener::SetCurrentState(const float& value) {
    _light->SetIntensity(std::max(value, 0.0f));
}

} // namespace rl
