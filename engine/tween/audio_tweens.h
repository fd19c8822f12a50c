#pragma once
// Tweens of an audio source's volume (0..1) and pitch (engine/audio/audio_source.h clamps it to
// kMinPitch..kMaxPitch as it is set): a sound that fades out, an engine note that rises.

#include "engine/tween/tween.h"

namespace rl {

class AudioSource;

Tween VolumeTo(AudioSource& source, float volume, double duration);
Tween PitchTo(AudioSource& source, float pitch, double duration);

} // namespace rl
