/*
 * Gives the type system the audio's enum, interfaces and classes under the names that data uses
 * for them.
 */
#include "engine/audio/register_audio_types.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/music_player.h"
#include "engine/audio/sound_settings.h"
#include "engine/core/type_builder.h"

namespace rl {

void RegisterAudioTypes() {
    // MixerGroups indexes its three volumes by a group's value, so 0 to 2 covers them.
    DefineEnum<AudioGroup>("AudioGroup", {{"Master", 0}, {"Music", 1}, {"Effects", 2}});
    DefineInterface<IAudioSource>("IAudioSource");
    DefineInterface<IMusicPlayer>("IMusicPlayer");
    DefineInterface<ISoundSettings>("ISoundSettings");
    DefineType<AudioSource>("AudioSource");
    DefineType<MusicPlayer>("MusicPlayer");
    DefineType<AudioSettings>("AudioSettings");
    DefineType<SoundSettings>("SoundSettings");
}

} // namespace rl
