/*
 * Adds the audio and haptics systems to a world, audio first, which is opened with that world.
 */
#include "engine/device_systems.h"

#include "engine/audio/sdl_mixer_audio.h"
#include "engine/haptics/sdl_haptics.h"
#include "engine/scene/world.h"

#include <memory>

namespace rl {

void RegisterDeviceSystems(World& world) {
    world.AddSystem(OpenAudio(world));
    world.AddSystem(std::make_unique<SdlHaptics>());
}

} // namespace rl
