#pragma once
// A virtual camera without a picture, for the headless world and tests: it is its own noise
// channel and keeps the gains it is given, so what drives them can be checked.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "platform/camera_rig.h"

namespace rl {

class HeadlessVirtualCamera final : public Component, public IVirtualCamera, public ICameraNoise {
public:
    ICameraNoise& Noise() override { return *this; }

    float AmplitudeGain() const override { return _amplitudeGain; }
    void SetAmplitudeGain(float gain) override { _amplitudeGain = gain; }
    float FrequencyGain() const override { return _frequencyGain; }
    void SetFrequencyGain(float gain) override { _frequencyGain = gain; }

    static void Reflect(TypeBuilder<HeadlessVirtualCamera>& t) {
        t.Base<Component>()
            .Implements<IVirtualCamera>()
            .Implements<ICameraNoise>()
            .Field("_amplitudeGain", &HeadlessVirtualCamera::_amplitudeGain)
            .Field("_frequencyGain", &HeadlessVirtualCamera::_frequencyGain);
    }

private:
    float _amplitudeGain = 1.0f;
    float _frequencyGain = 1.0f;
};

} // namespace rl
