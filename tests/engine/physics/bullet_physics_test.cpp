// The physics world on Bullet: bodies fall and come to rest on what they land on, the world steps
// once per fixed step, the same scene gives bit-identical poses run after run, a teleport keeps
// what it should, and a handle that names no body is refused.

#include "engine/core/errors.h"
#include "engine/physics/bullet_physics.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::HasSubstr;

// A world with the physics as its only system, stepped a fixed step per frame.
struct PhysicsWorld {
    MemoryKeyValueStore store;
    World world{{&store, nullptr, {}}};
    BulletPhysics& physics = world.AddSystem(std::make_unique<BulletPhysics>());

    void Frames(int count) {
        for (int frame = 0; frame < count; ++frame)
            world.Step(world.Time().fixedDeltaTime);
    }
};

BodyDesc Box(BodyMotion motion, Vec3 position, Vec3 halfExtents = {0.5f, 0.5f, 0.5f}) {
    BodyDesc desc;
    desc.motion = motion;
    desc.halfExtents = halfExtents;
    desc.pose.position = position;
    return desc;
}

BodyDesc Sphere(BodyMotion motion, Vec3 position, float radius = 0.5f) {
    BodyDesc desc;
    desc.motion = motion;
    desc.shape = BodyShape::Sphere;
    desc.radius = radius;
    desc.pose.position = position;
    return desc;
}

// A floor 10 m across whose top face is at y = 0.
BodyDesc Floor() {
    return Box(BodyMotion::Static, {0.0f, -0.5f, 0.0f}, {5.0f, 0.5f, 5.0f});
}

float Length(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

TEST(BulletPhysicsTest, ADroppedBodyFallsAndComesToRestOnTheTopFaceBelow) {
    // Each lands with its lowest point on the floor's top face: its centre half a metre up.
    const struct {
        const char* name;
        BodyDesc desc;
    } cases[] = {
        {"box", Box(BodyMotion::Dynamic, {0.0f, 4.0f, 0.0f})},
        {"sphere", Sphere(BodyMotion::Dynamic, {0.0f, 4.0f, 0.0f})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld scene;
        scene.physics.CreateBody(Floor());
        const BodyHandle body = scene.physics.CreateBody(c.desc);

        scene.Frames(30); // half a second: about 1.2 m down, still in the air
        EXPECT_NEAR(scene.physics.GetPose(body).position.y, 4.0f - 0.5f * 9.81f * 0.25f, 0.05f);
        EXPECT_LT(scene.physics.GetLinearVelocity(body).y, -4.0f);

        scene.Frames(270);
        const Pose rest = scene.physics.GetPose(body);
        EXPECT_NEAR(rest.position.y, 0.5f, 0.02f);
        EXPECT_NEAR(rest.position.x, 0.0f, 1e-3f);
        EXPECT_NEAR(rest.position.z, 0.0f, 1e-3f);
        EXPECT_LT(Length(scene.physics.GetLinearVelocity(body)), 0.01f);
    }
}

TEST(BulletPhysicsTest, StepsOncePerFixedStepOfTheFrame) {
    // A falling body's pose after two fixed steps, whether they come in two frames or one.
    const BodyDesc ball = Sphere(BodyMotion::Dynamic, {0.0f, 10.0f, 0.0f});
    Pose byOne;
    Vec3 byOneVelocity;
    {
        PhysicsWorld scene;
        const BodyHandle body = scene.physics.CreateBody(ball);
        scene.Frames(2);
        EXPECT_EQ(scene.physics.StepCount(), 2u);
        byOne = scene.physics.GetPose(body);
        byOneVelocity = scene.physics.GetLinearVelocity(body);
    }
    PhysicsWorld scene;
    const BodyHandle body = scene.physics.CreateBody(ball);
    const double step = scene.world.Time().fixedDeltaTime;

    scene.world.Step(step / 2.0); // no whole step yet: nothing moves
    EXPECT_EQ(scene.physics.StepCount(), 0u);
    EXPECT_EQ(scene.physics.GetPose(body).position.y, 10.0f);

    scene.world.Step(step * 1.5); // two steps in one frame
    EXPECT_EQ(scene.physics.StepCount(), 2u);
    EXPECT_LT(scene.physics.GetPose(body).position.y, 10.0f);
    EXPECT_EQ(scene.physics.GetPose(body), byOne);
    EXPECT_EQ(scene.physics.GetLinearVelocity(body), byOneVelocity);
}

TEST(BulletPhysicsTest, EachStepIsTheWorldsFixedStep) {
    // One step from rest: v = -g dt, then y = y0 + v dt (Bullet integrates velocity first).
    for (double step : {1.0 / 60.0, 1.0 / 30.0, 1.0 / 120.0}) {
        SCOPED_TRACE(step);
        PhysicsWorld scene;
        scene.world.Time().fixedDeltaTime = step;
        const BodyHandle body = scene.physics.CreateBody(Sphere(BodyMotion::Dynamic, {0.0f, 10.0f, 0.0f}));
        scene.Frames(1);
        const auto dt = static_cast<float>(step);
        EXPECT_NEAR(scene.physics.GetLinearVelocity(body).y, -9.81f * dt, 1e-4f);
        EXPECT_NEAR(scene.physics.GetPose(body).position.y, 10.0f - 9.81f * dt * dt, 1e-4f);
    }
}

// A pile of boxes and spheres thrown spinning onto the floor and onto each other, its poses after
// `frames` fixed steps.
std::vector<Pose> RunPile(int frames) {
    PhysicsWorld scene;
    scene.physics.CreateBody(Floor());
    std::vector<BodyHandle> bodies;
    for (int i = 0; i < 12; ++i) {
        const Vec3 position{0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i),
                            0.2f * static_cast<float>(i % 2)};
        BodyDesc desc = i % 2 ? Sphere(BodyMotion::Dynamic, position, 0.4f)
                              : Box(BodyMotion::Dynamic, position, {0.5f, 0.3f, 0.4f});
        desc.mass = 1.0f + static_cast<float>(i);
        desc.pose.rotation = {0.1f * static_cast<float>(i), 0.2f, 0.0f, 1.0f}; // normalised by the physics
        bodies.push_back(scene.physics.CreateBody(desc));
        scene.physics.SetAngularVelocity(bodies.back(), {1.0f, static_cast<float>(i), -2.0f});
        scene.physics.SetLinearVelocity(bodies.back(), {static_cast<float>(i % 4) - 1.5f, 0.0f, 0.5f});
    }
    scene.Frames(frames);
    std::vector<Pose> poses;
    for (BodyHandle body : bodies)
        poses.push_back(scene.physics.GetPose(body));
    return poses;
}

TEST(BulletPhysicsTest, TheSameSceneGivesBitIdenticalPosesInEveryFreshWorld) {
    const std::vector<Pose> first = RunPile(300);
    const std::vector<Pose> second = RunPile(300);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE("body " + std::to_string(i));
        EXPECT_EQ(first[i], second[i]); // float equality: bit for bit, no tolerance
    }
    // The pile did something worth comparing: it is not where a shorter run leaves it.
    EXPECT_NE(first, RunPile(60));
}

TEST(BulletPhysicsTest, ATeleportMovesTheBodyKeepsItsVelocityAndWakesIt) {
    PhysicsWorld scene;
    scene.physics.CreateBody(Floor());
    const BodyHandle body = scene.physics.CreateBody(Box(BodyMotion::Dynamic, {0.0f, 0.5f, 0.0f}));
    scene.Frames(180); // at rest long enough for Bullet to put it to sleep

    const Pose away{{3.0f, 6.0f, -2.0f}, {0.0f, 0.0f, 0.0f, 2.0f}}; // a long rotation is normalised
    scene.physics.SetPose(body, away);
    EXPECT_EQ(scene.physics.GetPose(body).position, away.position);
    EXPECT_EQ(scene.physics.GetPose(body).rotation, (Quat{0.0f, 0.0f, 0.0f, 1.0f}));
    scene.Frames(1);
    EXPECT_LT(scene.physics.GetPose(body).position.y, 6.0f) << "woken by the teleport, it falls";
    EXPECT_NEAR(scene.physics.GetPose(body).position.x, 3.0f, 1e-4f) << "no sideways velocity from the jump";

    // Moving while it falls and spins: the jump keeps both velocities, and adds none.
    scene.physics.SetAngularVelocity(body, {0.0f, 2.0f, 0.0f});
    const Vec3 falling = scene.physics.GetLinearVelocity(body);
    scene.physics.SetPose(body, {{-3.0f, 8.0f, 0.0f}, {}});
    EXPECT_EQ(scene.physics.GetLinearVelocity(body), falling);
    EXPECT_EQ(scene.physics.GetAngularVelocity(body), (Vec3{0.0f, 2.0f, 0.0f}));
}

TEST(BulletPhysicsTest, SettingAVelocityWakesABodyAtRest) {
    PhysicsWorld scene;
    scene.physics.CreateBody(Floor());
    const BodyHandle body = scene.physics.CreateBody(Sphere(BodyMotion::Dynamic, {0.0f, 0.5f, 0.0f}));
    scene.Frames(180);
    scene.physics.SetLinearVelocity(body, {0.0f, 5.0f, 0.0f});
    scene.Frames(10);
    EXPECT_GT(scene.physics.GetPose(body).position.y, 1.0f);
}

TEST(BulletPhysicsTest, AKinematicBodyMovedByPosePushesDynamicOnesAndIsNotPushed) {
    PhysicsWorld scene;
    scene.physics.CreateBody(Floor());
    const BodyHandle ball = scene.physics.CreateBody(Sphere(BodyMotion::Dynamic, {0.0f, 0.5f, 0.0f}));
    const BodyHandle pusher = scene.physics.CreateBody(Box(BodyMotion::Kinematic, {-2.0f, 0.5f, 0.0f}));
    const BodyHandle anvil = scene.physics.CreateBody(Box(BodyMotion::Dynamic, {-2.0f, 3.0f, 0.0f}));
    scene.Frames(60); // the ball settles; the anvil lands on the pusher
    EXPECT_NEAR(scene.physics.GetPose(anvil).position.y, 1.5f, 0.02f)
        << "the anvil rests on top of the pusher";

    // The pusher slides 3 m along +X in 1 s, through where the ball rests.
    for (int frame = 1; frame <= 60; ++frame) {
        scene.physics.SetPose(pusher, {{-2.0f + 0.05f * static_cast<float>(frame), 0.5f, 0.0f}, {}});
        scene.Frames(1);
    }
    EXPECT_GT(scene.physics.GetPose(ball).position.x, 1.0f + 0.5f) << "pushed ahead of the pusher's face";
    EXPECT_EQ(scene.physics.GetPose(pusher).position, (Vec3{1.0f, 0.5f, 0.0f}))
        << "the anvil and the ball did not move it";
    // Carried at the pusher's own 3 m/s, not merely shoved out of its way.
    EXPECT_NEAR(scene.physics.GetLinearVelocity(ball).x, 3.0f, 0.3f);
}

TEST(BulletPhysicsTest, AHandleThatNamesNoBodyIsRefusedAndDestroyingItIsHarmless) {
    PhysicsWorld scene;
    const BodyHandle destroyed = scene.physics.CreateBody(Box(BodyMotion::Dynamic, {}));
    scene.physics.DestroyBody(destroyed);
    const BodyHandle reused = scene.physics.CreateBody(Box(BodyMotion::Dynamic, {0.0f, 2.0f, 0.0f}));
    ASSERT_EQ(reused.index, destroyed.index) << "the freed slot is reused, under a new generation";

    const struct {
        const char* name;
        BodyHandle handle;
    } cases[] = {
        {"null", BodyHandle{}},
        {"destroyed, its slot reused", destroyed},
        {"never made", BodyHandle{7, 1}},
    };
    const std::function<void(BodyHandle)> uses[] = {
        [&](BodyHandle h) { scene.physics.GetPose(h); },
        [&](BodyHandle h) { scene.physics.SetPose(h, {}); },
        [&](BodyHandle h) { scene.physics.GetLinearVelocity(h); },
        [&](BodyHandle h) { scene.physics.GetAngularVelocity(h); },
        [&](BodyHandle h) { scene.physics.SetLinearVelocity(h, {}); },
        [&](BodyHandle h) { scene.physics.SetAngularVelocity(h, {}); },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& use : uses) {
            try {
                use(c.handle);
                ADD_FAILURE() << "no ArgumentError";
            } catch (const ArgumentError& error) {
                EXPECT_THAT(error.what(), HasSubstr("is not alive"));
            }
        }
        scene.physics.DestroyBody(c.handle);
        EXPECT_EQ(scene.physics.BodyCount(), 1u);
    }
    EXPECT_EQ(scene.physics.GetPose(reused).position.y, 2.0f) << "the body in the reused slot is untouched";
}

TEST(BulletPhysicsTest, RefusesABodyItCannotSimulate) {
    const float nan = std::nanf("");
    const auto with = [](BodyDesc desc, const std::function<void(BodyDesc&)>& change) {
        change(desc);
        return desc;
    };
    const BodyDesc box = Box(BodyMotion::Dynamic, {});
    const BodyDesc sphere = Sphere(BodyMotion::Dynamic, {});
    const struct {
        BodyDesc desc;
        const char* message;
    } cases[] = {
        {with(box, [](BodyDesc& d) { d.halfExtents.y = 0.0f; }), "halfExtents"},
        {with(box, [](BodyDesc& d) { d.halfExtents.x = -1.0f; }), "halfExtents"},
        {with(box, [&](BodyDesc& d) { d.halfExtents.z = nan; }), "halfExtents"},
        {with(sphere, [](BodyDesc& d) { d.radius = 0.0f; }), "radius"},
        {with(sphere, [&](BodyDesc& d) { d.radius = nan; }), "radius"},
        {with(box, [](BodyDesc& d) { d.mass = 0.0f; }), "mass"},
        {with(box, [&](BodyDesc& d) { d.mass = nan; }), "mass"},
        {with(box, [&](BodyDesc& d) { d.pose.position.x = nan; }), "not finite"},
        {with(box, [](BodyDesc& d) { d.pose.rotation.w = INFINITY; }), "not finite"},
        {with(box,
              [](BodyDesc& d) {
                  d.pose.rotation = {0.0f, 0.0f, 0.0f, 0.0f};
              }),
         "zero quaternion"},
        {with(box, [](BodyDesc& d) { d.shape = static_cast<BodyShape>(9); }), "not a BodyShape"},
        {with(box, [](BodyDesc& d) { d.motion = static_cast<BodyMotion>(9); }), "not a BodyMotion"},
    };
    PhysicsWorld scene;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_THAT([&] { scene.physics.CreateBody(c.desc); },
                    ::testing::ThrowsMessage<ArgumentError>(HasSubstr(c.message)));
    }
    EXPECT_EQ(scene.physics.BodyCount(), 0u);

    // A static or kinematic body has no mass to give.
    for (BodyMotion motion : {BodyMotion::Static, BodyMotion::Kinematic}) {
        BodyDesc massless = Box(motion, {});
        massless.mass = 0.0f;
        EXPECT_NO_THROW(scene.physics.CreateBody(massless));
    }
}

TEST(BulletPhysicsTest, OnlyADynamicBodysVelocityCanBeSetAndOnlyToAFiniteOne) {
    PhysicsWorld scene;
    const BodyHandle wall = scene.physics.CreateBody(Box(BodyMotion::Static, {}));
    const BodyHandle lift = scene.physics.CreateBody(Box(BodyMotion::Kinematic, {}));
    const BodyHandle ball = scene.physics.CreateBody(Sphere(BodyMotion::Dynamic, {}));
    for (BodyHandle body : {wall, lift}) {
        EXPECT_THROW(scene.physics.SetLinearVelocity(body, {1.0f, 0.0f, 0.0f}), InvalidOperationError);
        EXPECT_THROW(scene.physics.SetAngularVelocity(body, {1.0f, 0.0f, 0.0f}), InvalidOperationError);
        EXPECT_EQ(scene.physics.GetLinearVelocity(body), Vec3{});
    }
    EXPECT_THROW(scene.physics.SetLinearVelocity(ball, {std::nanf(""), 0.0f, 0.0f}), ArgumentError);
    EXPECT_THROW(scene.physics.SetAngularVelocity(ball, {0.0f, INFINITY, 0.0f}), ArgumentError);
    EXPECT_THROW(scene.physics.SetPose(ball, {{0.0f, std::nanf(""), 0.0f}, {}}), ArgumentError);
    EXPECT_EQ(scene.physics.GetLinearVelocity(ball), Vec3{}) << "a refused velocity leaves the old one";
}

} // namespace
} // namespace rl::test
