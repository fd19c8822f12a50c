/*
 * Hands the scene's default blend to the camera rig, if the world has one.
 */
#include "engine/camera/camera_rig_settings.h"

#include "engine/camera/camera_rig.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace rl {

void CameraRigSettings::OnEnable() {
    CameraRig* rig = GetWorld().FindSystem<CameraRig>();
    if (!rig) return;
    CameraBlend blend{_defaultBlendCurve, _defaultBlendSeconds, _blendInUnscaledTime};
    // Negated so that NaN is caught as well as negative times; zero passes without an error.
    if (!(blend.seconds >= 0.0f)) {
        log::Error(this, "_defaultBlendSeconds: expected 0 or more seconds, found {}; blends cut instead",
                   blend.seconds);
        blend.seconds = 0.0f;
    }
    rig->SetDefaultBlend(blend);
}

} // namespace rl
