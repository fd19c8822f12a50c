// Every component type the program registers keeps the resource rule (engine/scene/component.h)
// with the headless systems: no mesh, texture, looping sound, body or video clip is held before Awake or
// after OnDestroy.

#include "engine/audio/headless_audio.h"
#include "engine/headless_systems.h"
#include "engine/physics/bullet_physics.h"
#include "engine/render/headless_renderer.h"
#include "engine/scene/world.h"
#include "engine/video/video_system.h"
#include "tests/support/component_resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rl::test {
namespace {

TEST(HeadlessSystemsTest, EveryComponentTypeKeepsTheResourceRuleWithThem) {
    const CountedSystems headless{[](World& world) { RegisterHeadlessSystems(world); },
                                  [](World& world) {
                                      return world.FindSystem<HeadlessRenderer>()->MeshCount() +
                                             world.FindSystem<HeadlessRenderer>()->TextureCount() +
                                             world.FindSystem<HeadlessAudio>()->LoopingCount() +
                                             world.FindSystem<BulletPhysics>()->BodyCount() +
                                             world.FindSystem<VideoSystem>()->ClipCount();
                                  }};
    EXPECT_THAT(ResourceRuleViolations(StartupComponentTypes(), headless), ::testing::IsEmpty());
}

} // namespace
} // namespace rl::test
