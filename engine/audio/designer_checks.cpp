/*
 * Returns a valid value untouched; for a bad one, logs an error against the owner and returns a
 * usable replacement, so the component still wakes.
 */
#include "engine/audio/designer_checks.h"

#include "engine/audio/mixer_groups.h"
#include "engine/core/log.h"
#include "engine/scene/component.h"

namespace rl {

AudioGroup CheckedGroup(const Component& owner, const char* field, AudioGroup group) {
    if (IsAudioGroup(group)) return group;
    log::Error(&owner, "{}: expected Master, Music or Effects, found {}; Effects is used", field, int(group));
    return AudioGroup::Effects;
}

float CheckedVolume(const Component& owner, const char* field, float volume) {
    // NaN fails both comparisons, so it is reported too and becomes 0; a volume of 5 becomes 1.
    if (volume >= 0.0f && volume <= 1.0f) return volume;
    log::Error(&owner, "{}: expected a volume from 0 to 1, found {}; {} is used", field, volume,
               ClampedVolume(volume));
    return ClampedVolume(volume);
}

float CheckedPitch(const Component& owner, const char* field, float pitch) {
    // NaN is caught here as well, and becomes 1.
    if (pitch >= kMinPitch && pitch <= kMaxPitch) return pitch;
    log::Error(&owner, "{}: expected a pitch from {} to {}, found {}; {} is used", field, kMinPitch,
               kMaxPitch, pitch, ClampedPitch(pitch));
    return ClampedPitch(pitch);
}

} // namespace rl
