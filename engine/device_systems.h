#pragma once

namespace rl {

class World;

// Adds the systems that reach the machine's sound and gamepads: the SDL mixer on the default audio
// device (engine/audio/sdl_mixer_audio.h; the headless audio, after one warning, when none opens)
// and rumble on the first gamepad (engine/haptics/sdl_haptics.h). For the windowed game, beside
// the renderer its window brings; the headless game and the tests keep RegisterHeadlessSystems.
void RegisterDeviceSystems(World& world);

} // namespace rl
