#pragma once
// The designer's settings of the camera rig for a scene: the blend from one camera to the next.
// Applied to the rig when the component is enabled; they stay after it goes, until other settings
// come.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "platform/camera_rig.h"

namespace rl {

class CameraRigSettings final : public Component {
public:
    static void Reflect(TypeBuilder<CameraRigSettings>& t) {
        t.Base<Component>()
            .Field("_defaultBlendCurve", &CameraRigSettings::_defaultBlendCurve)
            .Field("_defaultBlendSeconds", &CameraRigSettings::_defaultBlendSeconds)
            .Field("_blendInUnscaledTime", &CameraRigSettings::_blendInUnscaledTime);
    }

protected:
    // A blend time below 0 is logged, naming the field, and the blend cuts.
    void OnEnable() override;

private:
    CameraBlendCurve _defaultBlendCurve = CameraBlend{}.curve;
    float _defaultBlendSeconds = CameraBlend{}.seconds;
    bool _blendInUnscaledTime = CameraBlend{}.unscaledTime;
};

} // namespace rl
