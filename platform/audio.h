#pragma once
// Sound as the game drives it.
//
// The mixer: every sound plays through an output group, Music or Effects, and both go through
// Master. A group's volume is in decibels: 0 dB is full volume and the muted level (a designer
// value, -80 dB unless set) is silence, as the player's sound settings expect ("SoundOn" switches
// Effects between the two, "MusicOn" Music). While the game is frozen (a time scale of 0, as during
// an advert) the Effects group pauses and Music plays on; Master plays on too, for the screens
// shown meanwhile.
//
// Sounds are played by handle: clips started, stopped, paused and turned up or down. Volumes of
// sounds are linear gains from 0 (silent) to 1 (the clip as recorded); a value outside is clamped,
// and one that is not a number is 0. A sound that does not loop ends by itself, so its handle can go
// stale through no fault of the caller: every call on a sound that has ended (or on a null handle)
// does nothing.
//
// Designer-made sounds are components: an audio source (IAudioSource) plays its clips, a music
// player (IMusicPlayer) cross-fades between tracks, and the sound settings (ISoundSettings) keep
// the player's switches.

#include "platform/handle.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rl {

using SoundHandle = Handle<struct SoundTag>;

enum class AudioGroup : uint8_t { Master, Music, Effects };

// A sound's pitch scales its speed and frequency together: 2 is an octave up at twice the speed.
// Values outside are clamped; one that is not a number is 1.
inline constexpr float kMinPitch = 0.25f;
inline constexpr float kMaxPitch = 4.0f;
// The muted level a designer may choose: below -120 dB nothing is audible anyway, above -20 dB
// "muted" would still be heard.
inline constexpr float kMinMutedLevelDb = -120.0f;
inline constexpr float kMaxMutedLevelDb = -20.0f;
inline constexpr float kDefaultMutedLevelDb = -80.0f;

class IAudio {
public:
    virtual ~IAudio() = default;

    // Starts `clip`, a content path ("sounds/horn.wav"), in the Effects group. A looping sound
    // plays until stopped; the caller stops it at the latest in its OnDestroy. ArgumentError for an
    // empty path. A clip that cannot be played (missing, not a sound, outside the content folder)
    // is logged once, and its sounds end.
    virtual SoundHandle Play(std::string_view clip, float volume, bool loop) = 0;
    virtual void Stop(SoundHandle sound) = 0;
    virtual void SetVolume(SoundHandle sound, float volume) = 0;
    // A paused sound keeps its place and goes on from there when unpaused.
    virtual void SetPaused(SoundHandle sound, bool paused) = 0;
    virtual void SetPitch(SoundHandle sound, float pitch) = 0;
    // Routes the sound to another group from now on. Here and below, ArgumentError for a group that
    // is none of the three.
    virtual void SetGroup(SoundHandle sound, AudioGroup group) = 0;
    // Started and neither ended nor stopped, paused or not.
    virtual bool IsPlaying(SoundHandle sound) const = 0;

    // [SECTION] Groups
    // Decibels, clamped from the muted level to 0; a value that is not a number mutes.
    virtual void SetGroupVolumeDb(AudioGroup group, float decibels) = 0;
    virtual float GroupVolumeDb(AudioGroup group) const = 0;
    // ArgumentError outside kMinMutedLevelDb to kMaxMutedLevelDb. A group that was muted stays
    // muted (it moves to the new level), as does one at or below the new level; one above it keeps
    // its volume.
    virtual void SetMutedLevelDb(float decibels) = 0;
    virtual float MutedLevelDb() const = 0;

    // A settings switch: full volume, or the muted level.
    void SetGroupOn(AudioGroup group, bool on) { SetGroupVolumeDb(group, on ? 0.0f : MutedLevelDb()); }
};

// A component that plays designer-chosen clips on its object. Time for a delay is the time of its
// group: game time for Effects (a frozen game holds the delay), real time for Music and Master.
// While its object is inactive or it is disabled, its sound is paused and its delay held.
class IAudioSource {
public:
    virtual ~IAudioSource() = default;

    // Plays clip `clip` of its list from the start after `delaySeconds` (0: at once), replacing
    // what it played before. ArgumentOutOfRangeError for a clip past its list or a delay that is
    // negative or not a number.
    virtual void PlayClip(std::size_t clip, double delaySeconds) = 0;
    void Play() { PlayClip(0, 0.0); }
    void PlayDelayed(double delaySeconds) { PlayClip(0, delaySeconds); }
    virtual std::size_t ClipCount() const = 0;
    // Stops the sound, or the play still waiting out its delay.
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void UnPause() = 0;
    // Sounding or waiting out its delay, and not paused by Pause. A source out of play (disabled,
    // or its object inactive) holds its sound and counts as playing.
    virtual bool IsPlaying() const = 0;
    virtual bool IsPaused() const = 0;

    // Take effect at once on the sound playing, and on every later one.
    virtual void SetVolume(float volume) = 0;
    virtual float Volume() const = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual float Pitch() const = 0;
    // ArgumentError for a group that is none of the three.
    virtual void SetGroup(AudioGroup group) = 0;
    virtual AudioGroup Group() const = 0;
    // From the next play.
    virtual void SetLoop(bool loop) = 0;
    virtual bool IsLooping() const = 0;
};

// A component that plays music tracks in the Music group, cross-fading from one to the next in
// real time (music goes on while the game is frozen).
class IMusicPlayer {
public:
    static constexpr std::size_t kNoTrack = static_cast<std::size_t>(-1);

    virtual ~IMusicPlayer() = default;

    // Fades the current track out and `track` in over `fadeSeconds` (0: a cut). Asking for the
    // track already playing does nothing. ArgumentOutOfRangeError for a track past its list or a
    // fade that is negative or not a number.
    virtual void CrossFadeTo(std::size_t track, double fadeSeconds) = 0;
    // Fades the music out over `fadeSeconds`; ArgumentOutOfRangeError as above.
    virtual void FadeOut(double fadeSeconds) = 0;
    // The track playing or fading in, else kNoTrack.
    virtual std::size_t CurrentTrack() const = 0;
    virtual std::size_t TrackCount() const = 0;
};

// The player's sound switches, kept in the key-value store ("SoundOn", "MusicOn": 1 on, 0 off; on
// when missing) and applied to the mixer's Effects and Music groups.
class ISoundSettings {
public:
    virtual ~ISoundSettings() = default;

    virtual bool SoundOn() const = 0;
    virtual void SetSoundOn(bool on) = 0;
    virtual bool MusicOn() const = 0;
    virtual void SetMusicOn(bool on) = 0;
};

} // namespace rl
