#pragma once
// Reactor: the camera shakes each time its global event is raised (a crash, a landing).

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "game/frame/entities/camera_shake.h"
#include "game/frame/global_event_listener.h"

namespace rl {

class OnGlobalEvent_ActivateCameraShake final : public GlobalEventListener {
public:
    void Construct(Ref<CameraShake> cameraShake) { _cameraShake = cameraShake; }

    void OnEvent() override { _cameraShake->Activate(); }

    static void Reflect(TypeBuilder<OnGlobalEvent_ActivateCameraShake>& t) {
        t.Base<GlobalEventListener>().Construct(&OnGlobalEvent_ActivateCameraShake::Construct);
    }

private:
    Ref<CameraShake> _cameraShake;
};

} // namespace rl
