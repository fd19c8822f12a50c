// The windowed game's sound and rumble: the SDL mixer when a device opens (here SDL's dummy one),
// and haptics, found by the game through platform/.

#include "engine/device_systems.h"
#include "engine/haptics/sdl_haptics.h"
#include "tests/engine/audio/audio_fixtures.h"

#include <gtest/gtest.h>

namespace rl::test {
namespace {

TEST(DeviceSystemsTest, TheGameFindsTheMixerAndTheRumble) {
    UseTheDummyAudioDriver();
    MemoryKeyValueStore store;
    World world({&store, nullptr, {}});
    RegisterDeviceSystems(world);
    EXPECT_NE(dynamic_cast<SdlMixerAudio*>(world.FindSystem<IAudio>()), nullptr);
    EXPECT_NE(dynamic_cast<SdlHaptics*>(world.FindSystem<IHaptics>()), nullptr);
}

} // namespace
} // namespace rl::test
