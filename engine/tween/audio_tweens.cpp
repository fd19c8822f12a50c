/*
 * Starts tweens that carry an audio source's volume or pitch to a target value. Both share one
 * starter, which hands the tween system the target scalar and a table of two functions. The
 * capture function saves the source's present value as the start, and the apply function writes
 * the mix of start and target back through the source's setter.
 */
#include "engine/tween/audio_tweens.h"

#include "engine/audio/audio_source.h"
#include "engine/tween/tween_system.h"

namespace rl {
namespace {

AudioSource& SourceOf(const TweenRecord& tween) {
    // The cast is unchecked; it holds because MakeAudioTween pairs these tables only with an
    // AudioSource.
    return static_cast<AudioSource&>(*tween.target);
}

bool CaptureVolume(TweenRecord& tween) {
    tween.from.scalar = SourceOf(tween).Volume();
    return true;
}

void ApplyVolume(TweenRecord& tween, float amount, double) {
    SourceOf(tween).SetVolume(MixScalar(tween, amount));
}

bool CapturePitch(TweenRecord& tween) {
    tween.from.scalar = SourceOf(tween).Pitch();
    return true;
}

void ApplyPitch(TweenRecord& tween, float amount, double) {
    SourceOf(tween).SetPitch(MixScalar(tween, amount));
}

constexpr TweenOps kVolume{"VolumeTo", &CaptureVolume, &ApplyVolume};
constexpr TweenOps kPitch{"PitchTo", &CapturePitch, &ApplyPitch};

Tween MakeAudioTween(AudioSource& source, const TweenOps& ops, float to, double duration) {
    TweenValues values;
    values.scalar = to;
    return TweenSystem::Of(source.GetWorld()).StartOn(source, ops, duration, values);
}

} // namespace

Tween VolumeTo(AudioSource& source, float volume, double duration) {
    return MakeAudioTween(source, kVolume, volume, duration);
}
Tween PitchTo(AudioSource& source, float pitch, double duration) {
    return MakeAudioTween(source, kPitch, pitch, duration);
}

} // namespace rl
