#pragma once
// The tweeners of the properties screen animations move. Each takes the open state, absent for the
// property's value as the tweener is made, and the closed state.

#include "engine/core/ref.h"
#include "engine/render/lighting.h"
#include "engine/scene/game_object.h"
#include "game/screens/screen_tweener.h"
#include "game/screens/transparent_element.h"

#include <memory>
#include <optional>

namespace rl {

namespace ui {
class RectTransform;
}

// Alpha stays within 0..1 whatever an overshooting ease computes.
class AlphaScreenTweener final : public FloatScreenTweener {
public:
    AlphaScreenTweener(ITransparentElement* transparentElement, std::optional<float> openState,
                       float closedState);
    float CurrentState() const override { return _element->Alpha(); }
    void SetCurrentState(const float& value) override;

private:
    ITransparentElement* _element;
};

// The element's anchored position as (x, y, 0): z is read as 0 and ignored on write.
class AnchoredPositionScreenTweener final : public Vector3ScreenTweener {
public:
    AnchoredPositionScreenTweener(ui::RectTransform* transform, std::optional<glm::vec3> openState,
                                  glm::vec3 closedState);
    glm::vec3 CurrentState() const override;
    void SetCurrentState(const glm::vec3& value) override;

private:
    Ref<ui::RectTransform> _transform;
};

class LocalRotationScreenTweener final : public QuaternionScreenTweener {
public:
    LocalRotationScreenTweener(GameObject* transform, std::optional<glm::quat> openState,
                               glm::quat closedState);
    glm::quat CurrentState() const override { return _transform->LocalRotation(); }
    void SetCurrentState(const glm::quat& value) override { _transform->SetLocalRotation(value); }

private:
    Ref<GameObject> _transform;
};

class ScaleScreenTweener final : public Vector3ScreenTweener {
public:
    ScaleScreenTweener(GameObject* transform, std::optional<glm::vec3> openState, glm::vec3 closedState);
    glm::vec3 CurrentState() const override { return _transform->LocalScale(); }
    void SetCurrentState(const glm::vec3& value) override { _transform->SetLocalScale(value); }

private:
    Ref<GameObject> _transform;
};

// A light never goes below 0, where an overshooting ease would take it.
class LightIntensityScreenTweener final : public FloatScreenTweener {
public:
    LightIntensityScreenTweener(DirectionalLight* light, std::optional<float> openState, float closedState);
    float CurrentState() const override { return _light->Intensity(); }
    void SetCurrentState(const float& value) override;

private:
    Ref<DirectionalLight> _light;
};

} // namespace rl
