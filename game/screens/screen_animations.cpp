/*
 * Builds the tweeners that move an alpha, a local rotation, a scale or a light's intensity. A
 * missing open state is handed on as missing, so the tweener settles what stands in for it.
 */
#include "game/screens/screen_animations.h"

#include <glm/gtc/quaternion.hpp>

namespace rl {
namespace {

glm::quat FromEulerDegrees(const glm::vec3& degrees) {
    // glm reads the vector as angles in radians about x, y and z: (0, 90, 0) gives a quarter turn
    // about y.
    return glm::quat(glm::radians(degrees));
}

} // namespace

std::unique_ptr<ScreenTweener<float>> ScreenAlphaAnimation::CreateTweener(std::optional<float> openState,
                                                                          const float& closedState) {
    // The tweener gets a raw pointer while this object keeps ownership; a repeated call reuses the
    // element, so a pointer handed out earlier stays valid.
    if (!_element) _element = CreateTransparentElement();
    return std::make_unique<AlphaScreenTweener>(_element.get(), openState, closedState);
}

std::unique_ptr<ScreenTweener<glm::quat>>
ScreenLocalRotationAnimation::CreateTweener(std::optional<glm::vec3> openState,
                                            const glm::vec3& closedState) {
    std::optional<glm::quat> open;
    if (openState) open = FromEulerDegrees(*openState);
    return std::make_unique<LocalRotationScreenTweener>(&GetGameObject(), open,
                                                        FromEulerDegrees(closedState));
}

std::unique_ptr<ScreenTweener<glm::vec3>>
ScreenScaleAnimation::CreateTweener(std::optional<glm::vec3> openState, const glm::vec3& closedState) {
    return std::make_unique<ScaleScreenTweener>(&GetGameObject(), openState, closedState);
}

std::unique_ptr<ScreenTweener<float>>
ScreenLightIntensityAnimation::CreateTweener(std::optional<float> openState, const float& closedState) {
    return std::make_unique<LightIntensityScreenTweener>(_light.Get(), openState, closedState);
}

} // namespace rl
