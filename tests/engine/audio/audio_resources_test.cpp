// Every component type the program registers keeps the resource rule (engine/scene/component.h)
// with the SDL mixer: no looping sound is held before Awake or after OnDestroy, and going in and
// out of play makes or frees none.

#include "tests/engine/audio/audio_fixtures.h"
#include "tests/support/component_resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rl::test {
namespace {

TEST(AudioResourcesTest, EveryComponentTypeKeepsTheResourceRuleWithTheMixer) {
    UseTheDummyAudioDriver();
    const CountedSystems mixer{
        [](World& world) { world.AddSystem(std::make_unique<SdlMixerAudio>(world)); },
        [](World& world) { return world.FindSystem<SdlMixerAudio>()->LoopingCount(); }};
    EXPECT_THAT(ResourceRuleViolations(StartupComponentTypes(), mixer), ::testing::IsEmpty());
}

} // namespace
} // namespace rl::test
