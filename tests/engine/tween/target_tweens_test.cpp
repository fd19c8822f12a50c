/*
 * Checks the tweens that drive an object's placement, material, sound or camera. Most tests start
 * a linear tween of one second, step the world part of the way and compare the target with a value
 * worked out by hand; the shake is compared with its limits and with a second run instead. Turns
 * are compared through SameTurn, since two quaternions of opposite sign stand for one rotation.
 */
#include "engine/audio/audio_source.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/pose_conversions.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/tween/audio_tweens.h"
#include "engine/tween/camera_tweens.h"
#include "engine/tween/material_tweens.h"
#include "engine/tween/transform_tweens.h"
#include "tests/engine/tween/tween_fixture.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/constants.hpp>

namespace rl::test {
namespace {

constexpr float kPi = glm::pi<float>();

bool Near(glm::vec3 a, glm::vec3 b) {
    return glm::length(a - b) < 1e-4f;
}
// The same turn (q and -q are one).
bool SameTurn(glm::quat a, glm::quat b) {
    // The dot product is the cosine of half the angle between the two, so this lets through a
    // difference of about 0.009 rad, half a degree.
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
}

class TargetTweensTest : public TweenTest {
protected:
    // A child 1 m up under a parent 10 m along X turned a quarter about Y, the tweens' subject.
    GameObject& Child() {
        // The child ends up at (10, 1, 0) in the world with a quarter turn it does not have
        // locally, so a tween that mixes up the two spaces lands on other numbers.
        GameObject& parent = Build("Parent", [](GameObject& p) {
            p.SetLocalPosition({10, 0, 0});
            p.SetLocalRotation(glm::angleAxis(kPi / 2, kUp));
        });
        return Build(
            "Child",
            [](GameObject& c) {
                c.SetLocalPosition({0, 1, 0});
            },
            &parent);
    }
};

TEST_F(TargetTweensTest, PlacementsHalfWay) {
    // start makes the tween on a fresh child, and halfWay is asked 0.5 s into its 1 s.
    struct Case {
        const char* name;
        std::function<Tween(GameObject&)> start;
        std::function<bool(const GameObject&)> halfWay;
    };
    const Case cases[] = {
        {"move in the world",
         [](GameObject& o) {
             return MoveTo(o, {10, 1, 4}, 1.0);
         },
         [](const GameObject& o) {
             return Near(o.Position(), {10, 1, 2});
         }},
        {"move locally",
         [](GameObject& o) {
             return MoveTo(o, {0, 1, 4}, 1.0, Space::Local);
         },
         [](const GameObject& o) {
             return Near(o.LocalPosition(), {0, 1, 2});
         }},
        {"move by",
         [](GameObject& o) {
             // Relative means the end is 1 + 2 = 3 m up, so half way is 2; taken as a place to go
             // to, it would be 1.5.
             return MoveTo(o, {0, 2, 0}, 1.0, Space::Local).SetRelative();
         },
         [](const GameObject& o) {
             return Near(o.LocalPosition(), {0, 2, 0});
         }},
        {"euler past a turn",
         [](GameObject& o) {
             // Three half turns end in the same pose as one, but half way they stand at 1.5 pi,
             // where a single half turn would stand at pi / 2.
             return RotateEulerTo(o, {0, 3 * kPi, 0}, 1.0, Space::Local);
         },
         [](const GameObject& o) { return SameTurn(o.LocalRotation(), glm::angleAxis(1.5f * kPi, kUp)); }},
        {"euler by, in the world",
         [](GameObject& o) {
             // It starts at the parent's quarter turn and adds half of pi: pi / 2 + pi / 2 = pi.
             return RotateEulerTo(o, {0, kPi, 0}, 1.0).SetRelative();
         },
         [](const GameObject& o) { return SameTurn(o.Rotation(), glm::angleAxis(kPi, kUp)); }},
        // Three quarters one way is a quarter the other: half way is an eighth back.
        {"short arc",
         [](GameObject& o) { return RotateTo(o, glm::angleAxis(1.5f * kPi, kUp), 1.0, Space::Local); },
         [](const GameObject& o) { return SameTurn(o.LocalRotation(), glm::angleAxis(-kPi / 4, kUp)); }},
        // From a quarter turn (the parent's) to seven eighths: back by three eighths, not on by five.
        {"short arc in the world",
         [](GameObject& o) { return RotateTo(o, glm::angleAxis(1.75f * kPi, kUp), 1.0); },
         [](const GameObject& o) { return SameTurn(o.Rotation(), glm::angleAxis(kPi / 8, kUp)); }},
        {"turn by, from the parent's quarter turn",
         [](GameObject& o) { return RotateTo(o, glm::angleAxis(kPi / 2, kRight), 1.0).SetRelative(); },
         [](const GameObject& o) {
             // The added turn is multiplied on the right, so it goes about the object's own right
             // axis as the quarter turn has left it, not about the world's.
             return SameTurn(o.Rotation(), glm::angleAxis(kPi / 2, kUp) * glm::angleAxis(kPi / 4, kRight));
         }},
        {"scale",
         [](GameObject& o) {
             return ScaleTo(o, {3, 1, 5}, 1.0);
         },
         [](const GameObject& o) {
             return Near(o.LocalScale(), {2, 1, 3});
         }},
    };
    for (const Case& c : cases) {
        // A new pair for each case, as the one before has been moved, turned or scaled. Its tween
        // is only half done when the parent, and the child with it, is destroyed.
        GameObject& child = Child();
        c.start(child).SetEase(EaseType::Linear);
        Frames(2, 0.25);
        EXPECT_TRUE(c.halfWay(child)) << c.name;
        world.Destroy(*child.Parent());
    }
}

// 4 pi ends where it began, so a tween taking the short arc would not move at all. Eight steps of
// a quarter turn follow it through both turns.
TEST_F(TargetTweensTest, EulerAnglesPastATurnSpinThatManyTimes) {
    GameObject& wheel = Build("Wheel", [](GameObject&) {});
    RotateEulerTo(wheel, {0, 4 * kPi, 0}, 1.0, Space::Local).SetEase(EaseType::Linear);
    for (int eighth = 1; eighth <= 8; ++eighth) {
        world.Step(0.125);
        EXPECT_TRUE(SameTurn(wheel.LocalRotation(), glm::angleAxis(eighth * kPi / 2, kUp))) << eighth;
    }
}

TEST_F(TargetTweensTest, SpinsAtAConstantSpeedUntilKilled) {
    GameObject& coin =
        Build("Coin", [](GameObject& c) { c.SetLocalRotation(glm::angleAxis(kPi / 2, kRight)); });
    const glm::quat start = coin.LocalRotation();
    // The axis has length 2, yet the speed stays at pi a second: a step of 0.25 s turns by pi / 4.
    // The start is tipped about X so that the coin's own up differs from the world's.
    Tween spin = Spin(coin, {0, 2, 0}, kPi); // a half turn a second about its own up
    for (int step = 1; step <= 5; ++step) {
        world.Step(0.25);
        EXPECT_TRUE(SameTurn(coin.LocalRotation(), start * glm::angleAxis(step * kPi / 4, kUp))) << step;
    }
    EXPECT_TRUE(spin.IsAlive());
    spin.Kill(true); // no end to go to: it stops where it is
    EXPECT_TRUE(SameTurn(coin.LocalRotation(), start * glm::angleAxis(5 * kPi / 4, kUp)));
}

TEST_F(TargetTweensTest, ARotationShakeIsSeededStaysWithinItsStrengthAndEndsWhereItStarted) {
    // Runs one whole shake on a new camera, 20 steps of 0.05 s, and returns the rotation after
    // each step. The same start for all runs leaves the seed as the one difference.
    const auto shake = [&](uint32_t seed) {
        GameObject& camera =
            Build("Camera", [](GameObject& c) { c.SetLocalRotation(glm::angleAxis(0.3f, kUp)); });
        const glm::quat start = camera.LocalRotation();
        ShakeRotation(camera, 1.0, {0.2f, 0.1f, 0.0f}, {.vibrato = 10, .randomness = 90, .seed = seed});
        std::vector<glm::quat> seen;
        for (int i = 0; i < 20; ++i) {
            world.Step(0.05);
            seen.push_back(camera.LocalRotation());
            // Undoing the start first gives the shake's own offset, whose angles can be held
            // against the strength axis by axis; Z has strength 0 and must stay still.
            const glm::vec3 offset = glm::eulerAngles(glm::inverse(start) * camera.LocalRotation());
            EXPECT_LE(std::abs(offset.x), 0.2f + 1e-4f);
            EXPECT_LE(std::abs(offset.y), 0.1f + 1e-4f);
            EXPECT_NEAR(offset.z, 0.0f, 1e-4f);
        }
        EXPECT_TRUE(SameTurn(seen.back(), start));
        world.Destroy(camera);
        return seen;
    };
    const std::vector<glm::quat> first = shake(7);
    const std::vector<glm::quat> again = shake(7);
    const std::vector<glm::quat> other = shake(8);
    int moved = 0, differs = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        // The same seed must repeat to the last bit, so this compares exactly, not through
        // SameTurn.
        EXPECT_EQ(first[i], again[i]) << i;
        moved += SameTurn(first[i], glm::angleAxis(0.3f, kUp)) ? 0 : 1;
        differs += SameTurn(first[i], other[i]) ? 0 : 1;
    }
    // These are counts out of 20. The last sample is back at the start in all runs and so adds to
    // neither, and others may pass close to it.
    EXPECT_GT(moved, 10);
    EXPECT_GT(differs, 5);
}

TEST_F(TargetTweensTest, MaterialColourAudioAndCamera) {
    MeshRenderer* renderer = nullptr;
    AudioSource* source = nullptr;
    VirtualCamera* camera = nullptr;
    Build("Things", [&](GameObject& o) {
        renderer = &o.AddComponent<MeshRenderer>();
        source = &o.AddComponent<AudioSource>();
    });
    Build("Camera", [&](GameObject& o) { camera = &o.AddComponent<VirtualCamera>(); });
    renderer->SetColor(0, {0, 0, 0, 1});
    // This tween and the gradient run on the same material slot at once, one on its colour and one
    // on its emission, and neither may undo the other's work.
    MaterialColorTo(*renderer, 0, {1, 0.5f, 0, 0}, 1.0).SetEase(EaseType::Linear);
    MaterialGradient(*renderer, 0, Gradient({{0, {0, 0, 0, 1}}, {1, {0, 0, 1, 1}}}), 1.0, "_emission")
        .SetEase(EaseType::Linear);
    source->SetVolume(1.0f);
    VolumeTo(*source, 0.0f, 1.0).SetEase(EaseType::Linear);
    PitchTo(*source, 2.0f, 1.0).SetEase(EaseType::Linear);
    const glm::quat turned = glm::angleAxis(kPi / 2, kUp);
    CameraPoseTo(*camera, ToPose({0, 4, 0}, turned), 40.0f, 1.0).SetEase(EaseType::Linear);
    Frames(2, 0.25);
    // Half way in all four channels, alpha included: from 1 to 0 it stands at 0.5. The pitch of
    // 1.5 and the field of view of 50 below likewise rest on starts of 1 and 60, which the test
    // does not set.
    EXPECT_EQ(renderer->EffectiveMaterial(0).color, (Color{0.5f, 0.25f, 0, 0.5f}));
    EXPECT_EQ(renderer->EffectiveMaterial(0).emission, (Color{0, 0, 0.5f, 1}));
    EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
    EXPECT_FLOAT_EQ(source->Pitch(), 1.5f);
    EXPECT_TRUE(Near(camera->GetGameObject().Position(), {0, 2, 0}));
    EXPECT_TRUE(SameTurn(camera->GetGameObject().Rotation(), glm::angleAxis(kPi / 4, kUp)));
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 50.0f);

    LogCapture log;
    // A slot or a property that cannot be tweened gives one error and a handle that is not alive,
    // so the caller needs no check before using it.
    EXPECT_FALSE(MaterialColorTo(*renderer, 1, {}, 1.0).IsAlive());
    EXPECT_FALSE(MaterialColorTo(*renderer, 0, {}, 1.0, "_smoothness").IsAlive());
    EXPECT_EQ(log.LinesAt("error").size(), 2u);
}

} // namespace
} // namespace rl::test
