#pragma once
// The camera rig: virtual cameras that follow their targets and blend into each other. The game
// only steers a virtual camera's noise (a camera shake); following and blending are the rig's.

namespace rl {

// The shaking of a virtual camera: its noise profile scaled by two gains.
class ICameraNoise {
public:
    virtual ~ICameraNoise() = default;

    virtual float AmplitudeGain() const = 0;
    virtual void SetAmplitudeGain(float gain) = 0;
    virtual float FrequencyGain() const = 0;
    virtual void SetFrequencyGain(float gain) = 0;
};

class IVirtualCamera {
public:
    virtual ~IVirtualCamera() = default;

    virtual ICameraNoise& Noise() = 0;
};

} // namespace rl
