#include "engine/audio/headless_audio.h"

#include "engine/core/errors.h"

#include <algorithm>
#include <cmath>

namespace rl {
namespace {

float ClampedVolume(float volume) {
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

} // namespace

SoundHandle HeadlessAudio::Play(std::string_view clip, float volume, bool loop) {
    if (clip.empty()) throw ArgumentError("Play: a sound needs a clip's path.");
    ++_started;
    if (loop) ++_looping;
    return _sounds.Insert({std::string(clip), ClampedVolume(volume), loop});
}

void HeadlessAudio::Stop(SoundHandle sound) {
    const Sound* playing = _sounds.Find(sound);
    if (playing && playing->loop) --_looping;
    _sounds.Erase(sound);
}

void HeadlessAudio::SetVolume(SoundHandle sound, float volume) {
    if (Sound* playing = _sounds.Find(sound)) playing->volume = ClampedVolume(volume);
}

void HeadlessAudio::OnFrameEnd(World& /*world*/) {
    _sounds.EraseIf([](const Sound& sound) { return !sound.loop; });
}

} // namespace rl
