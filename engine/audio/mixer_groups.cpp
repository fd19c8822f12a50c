/*
 * Converts decibels to gains, keeps volumes and pitches in range and picks the clock each group
 * runs by. MixerGroups holds a level per group, between the muted level and 0 dB, and multiplies a
 * group's gain by Master's.
 */
#include "engine/audio/mixer_groups.h"

#include "engine/core/errors.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <cmath>

namespace rl {

float DecibelsToGain(float decibels, float mutedLevelDb) {
    if (std::isnan(decibels) || decibels <= mutedLevelDb) return 0.0f;
    if (decibels >= 0.0f) return 1.0f;
    // -20 dB gives 0.1, and -6 dB about 0.5.
    return std::pow(10.0f, decibels / 20.0f);
}

float ClampedVolume(float volume) {
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

float ClampedPitch(float pitch) {
    return std::isnan(pitch) ? 1.0f : std::clamp(pitch, kMinPitch, kMaxPitch);
}

bool PausesWhileFrozen(AudioGroup group) {
    return group == AudioGroup::Effects;
}

bool IsAudioGroup(AudioGroup group) {
    return group == AudioGroup::Master || group == AudioGroup::Music || group == AudioGroup::Effects;
}

void CheckAudioGroup(AudioGroup group) {
    if (!IsAudioGroup(group))
        throw ArgumentError(
            fmt::format("expected an audio group (Master, Music or Effects), found {}", int(group)));
}

double GroupDeltaTime(const FrameTime& time, AudioGroup group) {
    return PausesWhileFrozen(group) ? time.deltaTime : time.unscaledDeltaTime;
}

void MixerGroups::SetVolumeDb(AudioGroup group, float decibels) {
    _decibels[Index(group)] =
        std::isnan(decibels) ? _mutedLevelDb : std::clamp(decibels, _mutedLevelDb, 0.0f);
}

void MixerGroups::SetMutedLevelDb(float decibels) {
    // The negation refuses NaN as well.
    if (!(decibels >= kMinMutedLevelDb && decibels <= kMaxMutedLevelDb))
        throw ArgumentError(fmt::format("SetMutedLevelDb: expected decibels from {} to {}, found {}",
                                        kMinMutedLevelDb, kMaxMutedLevelDb, decibels));
    // A silent group moves with the muted level, or going from -60 to -80, say, would make it
    // audible at a gain of 0.001; another is raised only if it lies below the new level. This
    // compares with the old _mutedLevelDb, so it must run before the assignment.
    for (float& group : _decibels)
        group = group <= _mutedLevelDb ? decibels : std::max(group, decibels);
    _mutedLevelDb = decibels;
}

float MixerGroups::GainOf(AudioGroup group) const {
    const float master = DecibelsToGain(VolumeDb(AudioGroup::Master), _mutedLevelDb);
    // Without this, Master's own level would count twice.
    if (group == AudioGroup::Master) return master;
    return master * DecibelsToGain(VolumeDb(group), _mutedLevelDb);
}

} // namespace rl
