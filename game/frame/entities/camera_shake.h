#pragma once
// Shakes the camera rig's virtual camera for a while: the noise amplitude follows a designer
// curve over the shake's duration (by default full strength fading linearly to nothing), then the
// component switches itself off, leaving the last amplitude on the noise channel.

#include "engine/core/curve.h"
#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "platform/camera_rig.h"

#include <vector>

namespace rl {

class CameraShake final : public Component {
public:
    void Construct(Ref<IVirtualCamera> virtualCamera) { _camera = virtualCamera; }

    // Starts the shake, or restarts a running one at full length.
    void Activate();

    static void Reflect(TypeBuilder<CameraShake>& t) {
        t.Base<Component>()
            .Construct(&CameraShake::Construct)
            .Method("Activate", &CameraShake::Activate)
            .Field("_amplitudeGain", &CameraShake::_amplitudeGain)
            .Field("_duration", &CameraShake::_duration)
            .Field("_amplitudeOverTime", &CameraShake::_amplitudeOverTime);
    }

protected:
    void Update() override;

private:
    void ApplyAmplitude();

    float _amplitudeGain = 1.0f;
    float _duration = 1.0f;
    Curve _amplitudeOverTime{std::vector<Keyframe>{{0.0f, 1.0f, -1.0f, -1.0f}, {1.0f, 0.0f, -1.0f, -1.0f}}};
    // The camera, not its noise channel: the channel is the camera's and goes with it.
    Ref<IVirtualCamera> _camera;
    double _remaining = 0.0;
};

} // namespace rl
