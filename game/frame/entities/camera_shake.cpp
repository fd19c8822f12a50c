/*
 * Counts the remaining time down each update and turns the share already elapsed into a position
 * on the amplitude curve.
 */
#include "game/frame/entities/camera_shake.h"

#include "engine/scene/world.h"

#include <algorithm>

namespace rl {

void CameraShake::Activate() {
    SetEnabled(true);
    _remaining = _duration;
    ApplyAmplitude();
}

void CameraShake::Update() {
    _remaining -= GetWorld().Time().deltaTime;
    // Applied before switching off, so the final update writes the curve's value at progress 1.
    ApplyAmplitude();
    if (_remaining <= 0.0) SetEnabled(false);
}

void CameraShake::ApplyAmplitude() {
    // A shake without length is over as soon as it starts.
    const double progress = _duration > 0.0f ? std::clamp(1.0 - _remaining / _duration, 0.0, 1.0) : 1.0;
    _camera->Noise().SetAmplitudeGain(_amplitudeOverTime.Evaluate(static_cast<float>(progress)) *
                                      _amplitudeGain);
}

} // namespace rl
