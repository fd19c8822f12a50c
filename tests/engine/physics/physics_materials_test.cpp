// Physics materials: the combine modes decide how far a crate slides and how high a ball bounces;
// a collider's own instance changes that collider alone, an edit of the shared asset every
// collider still using it.

#include "engine/assets/content.h"
#include "engine/assets/template.h"
#include "engine/physics/physics_material.h"
#include "tests/engine/physics/physics_fixture.h"
#include "tests/support/log_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rl::test {
namespace {

using ::testing::HasSubstr;

class PhysicsMaterialsTest : public PhysicsTest {
protected:
    PhysicsMaterial& Material(const std::string& name, float friction,
                              CombineMode combine = CombineMode::Average, float bounciness = 0.0f) {
        PhysicsMaterial& made = world.CreateAsset<PhysicsMaterial>(name);
        made.SetStaticFriction(friction);
        made.SetDynamicFriction(friction);
        made.SetFrictionCombine(combine);
        made.SetBounciness(bounciness);
        made.SetBounceCombine(combine);
        return made;
    }

    // A crate set sliding along +X at 5 m/s on a floor of `floor`; how far it goes.
    float Slide(PhysicsMaterial* floor, PhysicsMaterial* crate, float z = 0.0f) {
        GameObject& ground = StaticBox("ground", {0.0f, -0.5f, z}, {100.0f, 1.0f, 2.0f});
        ground.GetComponent<BoxCollider>()->SetSharedMaterial(floor);
        GameObject& box = Crate("crate", {-20.0f, 0.5f, z});
        box.GetComponent<BoxCollider>()->SetSharedMaterial(crate);
        Frames(10);
        box.GetComponent<Rigidbody>()->SetVelocity({5.0f, 0.0f, 0.0f});
        Frames(240);
        return box.Position().x + 20.0f;
    }
};

TEST_F(PhysicsMaterialsTest, TheFrictionCombineModeDecidesHowFarACrateSlides) {
    // Floor 0.2, crate 0.8: 5 m/s stops after v^2 / (2 mu g).
    const struct {
        CombineMode mode;
        float friction;
    } cases[] = {
        {CombineMode::Average, 0.5f},
        {CombineMode::Minimum, 0.2f},
        {CombineMode::Multiply, 0.16f},
        {CombineMode::Maximum, 0.8f},
    };
    PhysicsMaterial& floor = Material("floor", 0.2f);
    float z = 0.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        PhysicsMaterial& crate = Material("crate", 0.8f, c.mode);
        const float expected = 25.0f / (2.0f * c.friction * 9.81f);
        EXPECT_NEAR(Slide(&floor, &crate, z), expected, expected * 0.1f);
        z += 10.0f;
    }
}

TEST_F(PhysicsMaterialsTest, BouncinessCombinesToo) {
    PhysicsMaterial& floor = Material("floor", 0.5f, CombineMode::Average, 0.0f);
    StaticBox("ground", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f})
        .GetComponent<BoxCollider>()
        ->SetSharedMaterial(&floor);
    const struct {
        CombineMode mode;
        float lowest, highest; // of the first bounce, dropped from 3 m
    } cases[] = {
        {CombineMode::Maximum, 2.0f, 3.1f}, // 0.9: nearly all back
        {CombineMode::Average, 0.4f, 1.0f}, // 0.45 of the speed: about a fifth of the height
        {CombineMode::Minimum, -1.0f, 0.05f},
    };
    float x = -10.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        PhysicsMaterial& rubber = Material("rubber", 0.5f, c.mode, 0.9f);
        GameObject& ball = Ball("ball", {x, 3.5f, 0.0f});
        ball.GetComponent<SphereCollider>()->SetSharedMaterial(&rubber);
        float highest = -1.0f;
        bool landed = false;
        for (int frame = 0; frame < 150; ++frame) {
            Frames(1);
            const float y = ball.Position().y - 0.5f;
            landed = landed || y < 0.05f;
            if (landed) highest = std::max(highest, y);
        }
        EXPECT_GT(highest, c.lowest);
        EXPECT_LT(highest, c.highest);
        x += 10.0f;
    }
}

TEST_F(PhysicsMaterialsTest, AColliderInstanceChangesThatColliderAloneAndTheSharedAssetEveryOtherUser) {
    PhysicsMaterial& tarmac = Material("tarmac", 0.8f);
    PhysicsMaterial& tyre = Material("tyre", 0.8f);
    // Two crates on the same tyre material, side by side.
    const auto crate = [&](const std::string& name, float z) -> GameObject& {
        StaticBox(name + " ground", {0.0f, -0.5f, z}, {100.0f, 1.0f, 2.0f})
            .GetComponent<BoxCollider>()
            ->SetSharedMaterial(&tarmac);
        GameObject& box = Crate(name, {-20.0f, 0.5f, z});
        box.GetComponent<BoxCollider>()->SetSharedMaterial(&tyre);
        return box;
    };
    GameObject& muddy = crate("muddy", 0.0f);
    GameObject& clean = crate("clean", 10.0f);
    // Mud under the first: its own material, near frictionless whatever it slides on.
    PhysicsMaterial& mud = muddy.GetComponent<BoxCollider>()->Material();
    EXPECT_NE(&mud, &tyre);
    EXPECT_EQ(mud.DynamicFriction(), 0.8f) << "a copy of the shared one";
    mud.SetStaticFriction(0.02f);
    mud.SetDynamicFriction(0.02f);
    mud.SetFrictionCombine(CombineMode::Minimum);
    EXPECT_EQ(tyre.DynamicFriction(), 0.8f) << "the shared asset is untouched";
    EXPECT_EQ(muddy.GetComponent<BoxCollider>()->SharedMaterial(), &tyre);
    EXPECT_EQ(muddy.GetComponent<BoxCollider>()->UsedMaterial(), &mud);

    const auto slide = [&] {
        for (GameObject* box : {&muddy, &clean}) {
            box->SetPosition({-20.0f, 0.5f, box->Position().z});
            box->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
        Frames(5);
        for (GameObject* box : {&muddy, &clean})
            box->GetComponent<Rigidbody>()->SetVelocity({5.0f, 0.0f, 0.0f});
        Frames(240);
        return std::pair(muddy.Position().x + 20.0f, clean.Position().x + 20.0f);
    };
    const auto [muddyGoes, cleanGoes] = slide();
    EXPECT_GT(muddyGoes, 15.0f) << "on mud it keeps sliding";
    EXPECT_NEAR(cleanGoes, 25.0f / (2.0f * 0.8f * 9.81f), 0.3f);

    // A tyre upgrade: the shared asset edited at run time reaches the clean crate, not the muddy one.
    tyre.SetFrictionCombine(CombineMode::Minimum);
    tyre.SetStaticFriction(0.3f);
    tyre.SetDynamicFriction(0.3f);
    const auto [muddyAfter, cleanAfter] = slide();
    EXPECT_NEAR(cleanAfter, 25.0f / (2.0f * 0.3f * 9.81f), 0.5f);
    EXPECT_NEAR(muddyAfter, muddyGoes, 0.5f);
}

} // namespace
} // namespace rl::test
