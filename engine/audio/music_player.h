#pragma once
// Designer-chosen music (platform/audio.h's IMusicPlayer): a list of tracks played in the Music
// group, one at a time, cross-fading in real time from one to the next.
//
//     {"type": "MusicPlayer", "fields": {"_tracks": [{"asset": "music/loop.wav"}], "_playOnAwake": true,
//      "_firstTrack": 0, "_fadeSeconds": 1.0, "_volume": 0.8, "_loop": true}}
//
// As it wakes it fades in `_firstTrack` over `_fadeSeconds` when `_playOnAwake`. What it holds in
// the audio is the track playing and the one fading out, until they end or OnDestroy; disabled, it
// pauses both and holds the fade.
// In a world made without an audio system (a tool's, some tests') it plays nothing, quietly.

#include "engine/assets/import/imported_assets.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "platform/audio.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace rl {

class AudioSystem;

class MusicPlayer final : public Component, public IMusicPlayer {
public:
    void CrossFadeTo(std::size_t track, double fadeSeconds) override;
    void FadeOut(double fadeSeconds) override;
    std::size_t CurrentTrack() const override;
    std::size_t TrackCount() const override { return _tracks.size(); }

    // The current track's sound and the one fading out; null when there is none.
    SoundHandle CurrentSound() const { return _incoming ? _incoming->sound : SoundHandle{}; }
    SoundHandle FadingSound() const { return _outgoing ? _outgoing->sound : SoundHandle{}; }

    static void Reflect(TypeBuilder<MusicPlayer>& t) {
        t.Base<Component>()
            .Implements<IMusicPlayer>()
            .Field("_tracks", &MusicPlayer::_tracks)
            .Field("_playOnAwake", &MusicPlayer::_playOnAwake)
            .Field("_firstTrack", &MusicPlayer::_firstTrack)
            .Field("_fadeSeconds", &MusicPlayer::_fadeSeconds)
            .Field("_volume", &MusicPlayer::_volume)
            .Field("_loop", &MusicPlayer::_loop);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // One track on its way in or out: its gain goes from `from` to `to` along the equal-power curve.
    struct Fade {
        SoundHandle sound;
        std::size_t track = 0;
        float from = 0.0f;
        float to = 0.0f;
        double elapsed = 0.0;
        double seconds = 0.0;

        // Frame times seldom add up to a fade's length exactly: a billionth short is over.
        double Progress() const {
            return seconds > 0.0 && elapsed < seconds * (1.0 - 1e-9) ? elapsed / seconds : 1.0;
        }
        float Gain() const;
    };

    AudioSystem* Audio() const;
    // Sets the gains the fades are at, and lets go of a track that has faded out or ended.
    void Apply();
    void Silence(std::optional<Fade>& fade);
    void SetTracksPaused(bool paused);

    std::vector<Ref<Music>> _tracks;
    bool _playOnAwake = true;
    int _firstTrack = 0;
    double _fadeSeconds = 1.0;
    float _volume = 1.0f;
    bool _loop = true;

    std::optional<Fade> _incoming;
    std::optional<Fade> _outgoing;
};

} // namespace rl
