/*
 * Plays one track of the list at a time by keeping at most two fades, one coming in and one going
 * out, and steering their volumes through the world's audio system. CrossFadeTo hands the current
 * track to the outgoing fade before it opens the next one's stream. Update adds real time to both
 * fades, and Apply turns their progress into volumes and drops the ones that are finished. The
 * audio system is looked up at each use, and without one no sound is touched.
 */
#include "engine/audio/music_player.h"

#include "engine/assets/import/import_error.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/cross_fade.h"
#include "engine/audio/designer_checks.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"

#include <string>

namespace rl {
namespace {

void CheckFade(double fadeSeconds) {
    // Negated so that NaN, which fails the comparison, is refused as well as a negative length.
    if (!(fadeSeconds >= 0.0))
        throw ArgumentOutOfRangeError("fadeSeconds", "a fade of " + std::to_string(fadeSeconds) +
                                                         " seconds; expected 0 or more");
}

} // namespace

float MusicPlayer::Fade::Gain() const {
    // A rising gain follows the incoming curve and a falling one the outgoing: going from 0.8 to
    // 0, it is about 0.8 * 0.71 = 0.57 halfway.
    const CrossFadeGains gains = EqualPowerCrossFade(Progress());
    return to >= from ? from + (to - from) * gains.incoming : to + (from - to) * gains.outgoing;
}

AudioSystem* MusicPlayer::Audio() const {
    return GetWorld().FindSystem<AudioSystem>();
}

void MusicPlayer::Awake() {
    _volume = CheckedVolume(*this, "_volume", _volume);
    if (!_playOnAwake || _tracks.empty()) return;
    if (_firstTrack < 0 || std::size_t(_firstTrack) >= _tracks.size()) {
        log::Error(this, "_firstTrack: expected a track of its list, 0 to {}, found {}; no music plays",
                   _tracks.size() - 1, _firstTrack);
        return;
    }
    // Repaired here because CrossFadeTo would throw for it.
    if (!(_fadeSeconds >= 0.0)) {
        log::Error(this,
                   "_fadeSeconds: expected 0 or more seconds, found {}; the music starts without a fade",
                   _fadeSeconds);
        _fadeSeconds = 0.0;
    }
    CrossFadeTo(std::size_t(_firstTrack), _fadeSeconds);
}

void MusicPlayer::CrossFadeTo(std::size_t track, double fadeSeconds) {
    if (track >= _tracks.size())
        throw ArgumentOutOfRangeError("track", DisplayName() + ": track " + std::to_string(track) +
                                                   " of a list of " + std::to_string(_tracks.size()));
    CheckFade(fadeSeconds);
    if (_incoming && _incoming->track == track) return;
    // Comes before the checks below, so asking for a missing track still fades out the old one.
    FadeOut(fadeSeconds);
    AudioSystem* audio = Audio();
    const Music* music = _tracks[track].Get();
    if (!audio) return;                   // a world made without sound (a tool's)
    if (!music || !music->SharedData()) { // a Music named in a JSON file of its own has no file
        log::Warning(this, "track {} of its list is missing; it does not play", track);
        return;
    }
    SoundDesc desc;
    desc.clip = music->Name();
    desc.group = AudioGroup::Music;
    desc.loop = _loop;
    desc.volume = fadeSeconds > 0.0 ? 0.0f : _volume;
    // Started while disabled, the track waits paused for OnEnable.
    desc.paused = !IsActiveAndEnabled();
    try {
        const SoundHandle sound = audio->PlayMusic(music->OpenStream(), desc);
        if (!sound.IsNull()) _incoming = Fade{sound, track, 0.0f, _volume, 0.0, fadeSeconds};
    } catch (const ImportError& error) {
        log::Error(this, "track {} (\"{}\") cannot play: {}", track, music->Name(), error.what());
    }
    Apply();
}

void MusicPlayer::FadeOut(double fadeSeconds) {
    CheckFade(fadeSeconds);
    // There is one outgoing slot: if A is still fading when B gives way to C, A is cut off here
    // and B takes its place.
    Silence(_outgoing);
    // Starts from the gain reached so far, so a track interrupted while fading in does not jump in
    // volume.
    if (_incoming)
        _outgoing = Fade{_incoming->sound, _incoming->track, _incoming->Gain(), 0.0f, 0.0, fadeSeconds};
    _incoming.reset();
    Apply();
}

std::size_t MusicPlayer::CurrentTrack() const {
    return _incoming ? _incoming->track : kNoTrack;
}

void MusicPlayer::Update() {
    const double elapsed = GetWorld().Time().unscaledDeltaTime;
    for (std::optional<Fade>* fade : {&_incoming, &_outgoing})
        if (*fade) (*fade)->elapsed += elapsed;
    Apply();
}

void MusicPlayer::Apply() {
    AudioSystem* audio = Audio();
    if (!audio) return;
    for (std::optional<Fade>* fade : {&_incoming, &_outgoing})
        if (*fade && !audio->IsPlaying((*fade)->sound)) fade->reset(); // a track that does not loop ended
    // A fade of 0 seconds has progress 1 at once, so FadeOut(0) stops the track within the same
    // call.
    if (_outgoing && _outgoing->Progress() >= 1.0) Silence(_outgoing);
    for (std::optional<Fade>* fade : {&_incoming, &_outgoing})
        if (*fade) audio->SetVolume((*fade)->sound, (*fade)->Gain());
}

void MusicPlayer::Silence(std::optional<Fade>& fade) {
    if (!fade) return;
    if (AudioSystem* audio = Audio()) audio->Stop(fade->sound);
    fade.reset();
}

void MusicPlayer::SetTracksPaused(bool paused) {
    if (AudioSystem* audio = Audio())
        for (std::optional<Fade>* fade : {&_incoming, &_outgoing})
            if (*fade) audio->SetPaused((*fade)->sound, paused);
}

void MusicPlayer::OnEnable() {
    SetTracksPaused(false);
}

void MusicPlayer::OnDisable() {
    SetTracksPaused(true);
}

void MusicPlayer::OnDestroy() {
    Silence(_incoming);
    Silence(_outgoing);
}

} // namespace rl
