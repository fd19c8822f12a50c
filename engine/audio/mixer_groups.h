#pragma once
// The mixer's groups and their volumes in decibels (platform/audio.h): what gain a sound routed to
// a group gets, and which groups pause while the game is frozen.

#include "engine/core/frame_time.h"
#include "platform/audio.h"

#include <array>
#include <cstddef>

namespace rl {

// 0 dB and above is 1, the muted level and below (or not a number) is 0; in between 10^(dB/20), so
// that -6 dB is about half.
float DecibelsToGain(float decibels, float mutedLevelDb);

// A sound's volume and pitch as platform/audio.h keeps them: clamped, and what is not a number made
// silent and the recorded pitch.
float ClampedVolume(float volume);
float ClampedPitch(float pitch);

// Effects follow game time and pause while it stands still; Music and Master play on.
bool PausesWhileFrozen(AudioGroup group);
// Master, Music or Effects: designer data can make other values, from names joined as flags.
bool IsAudioGroup(AudioGroup group);
// ArgumentError naming `group` unless IsAudioGroup.
void CheckAudioGroup(AudioGroup group);
// The seconds of the frame as a group counts them: game time for Effects, real time for the others.
double GroupDeltaTime(const FrameTime& time, AudioGroup group);

class MixerGroups {
public:
    // Clamped from the muted level to 0 dB; a value that is not a number mutes. Every call taking a
    // group throws ArgumentError for one that is none of the three.
    void SetVolumeDb(AudioGroup group, float decibels);
    float VolumeDb(AudioGroup group) const { return _decibels[Index(group)]; }
    // ArgumentError outside kMinMutedLevelDb to kMaxMutedLevelDb; muted groups stay muted.
    void SetMutedLevelDb(float decibels);
    float MutedLevelDb() const { return _mutedLevelDb; }

    // What a sound routed to `group` is multiplied by: that group's gain times Master's.
    float GainOf(AudioGroup group) const;

private:
    static std::size_t Index(AudioGroup group) {
        CheckAudioGroup(group);
        return static_cast<std::size_t>(group);
    }

    float _mutedLevelDb = kDefaultMutedLevelDb;
    std::array<float, 3> _decibels{0.0f, 0.0f, 0.0f};
};

} // namespace rl
