#pragma once
// The screen animations of the properties that need no interface element: rotation, scale, a
// light's intensity, and the base of the alpha animations.

#include "engine/core/ref.h"
#include "engine/render/lighting.h"
#include "game/screens/property_tweeners.h"
#include "game/screens/screen_animation.h"

#include <glm/glm.hpp>
#include <memory>

namespace rl {

// Fades an element; the element is made once, with the tweener.
class ScreenAlphaAnimation : public ScreenAnimation<float, float> {
public:
    static void Reflect(TypeBuilder<ScreenAlphaAnimation>& t) { t.Base<ScreenAnimation<float, float>>(); }

protected:
    virtual std::unique_ptr<ITransparentElement> CreateTransparentElement() = 0;
    std::unique_ptr<ScreenTweener<float>> CreateTweener(std::optional<float> openState,
                                                        const float& closedState) final;

private:
    std::unique_ptr<ITransparentElement> _element;
};

// Designers give Euler angles in degrees, as everywhere in designer data.
class ScreenLocalRotationAnimation final : public ScreenAnimation<glm::vec3, glm::quat> {
public:
    static void Reflect(TypeBuilder<ScreenLocalRotationAnimation>& t) {
        t.Base<ScreenAnimation<glm::vec3, glm::quat>>();
    }

protected:
    std::unique_ptr<ScreenTweener<glm::quat>> CreateTweener(std::optional<glm::vec3> openState,
                                                            const glm::vec3& closedState) override;
};

class ScreenScaleAnimation final : public ScreenAnimation<glm::vec3, glm::vec3> {
public:
    static void Reflect(TypeBuilder<ScreenScaleAnimation>& t) {
        t.Base<ScreenAnimation<glm::vec3, glm::vec3>>();
    }

protected:
    std::unique_ptr<ScreenTweener<glm::vec3>> CreateTweener(std::optional<glm::vec3> openState,
                                                            const glm::vec3& closedState) override;
};

// Dims or brightens a light (the sun behind a menu) with its screen.
class ScreenLightIntensityAnimation final : public ScreenAnimation<float, float> {
public:
    void CheckLoaded(std::vector<ContentProblem>& problems) {
        if (!_light) problems.push_back({"/_light", "expected the light to animate, found none"});
    }

    static void Reflect(TypeBuilder<ScreenLightIntensityAnimation>& t) {
        t.Base<ScreenAnimation<float, float>>()
            .Field("_light", &ScreenLightIntensityAnimation::_light)
            .CheckLoaded(&ScreenLightIntensityAnimation::CheckLoaded);
    }

protected:
    std::unique_ptr<ScreenTweener<float>> CreateTweener(std::optional<float> openState,
                                                        const float& closedState) override;

private:
    Ref<DirectionalLight> _light;
};

} // namespace rl
