// A teleport made inside a fixed step is drawn as a jump: an object moving step by step (a body
// the physics moves, or one its own FixedUpdate moves) is never drawn between the place it left
// and the place it was put.

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/headless_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace rl::test {
namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kTeleportStep = 4;
constexpr float kFarAway = 100.0f;

// Counts the fixed steps and, at kTeleportStep, puts its object far along +X. Unless a body moves
// the object, it moves it a metre a step itself, and marks the teleport as a cut as such game
// code must.
class Teleporter final : public Component {
public:
    bool movesItself = false;
    int steps = 0;

protected:
    void FixedUpdate() override {
        GameObject& object = GetGameObject();
        if (++steps == kTeleportStep) {
            object.SetPosition({kFarAway, 0, 0});
            if (movesItself) object.MarkPlacementCut();
        } else if (movesItself) {
            object.SetPosition(object.Position() + glm::vec3(1, 0, 0));
        }
    }
};

struct Case {
    const char* name;
    bool body;            // a dynamic body at 60 m/s moves it; else its FixedUpdate does
    bool rendererOnChild; // the mesh hangs under the moved object
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class TeleportDrawTest : public WorldTest, public ::testing::WithParamInterface<Case> {
protected:
    static void SetUpTestSuite() { DefineType<Teleporter>("TeleportDrawTest.Teleporter").Base<Component>(); }
};

TEST_P(TeleportDrawTest, IsNeverDrawnBetweenTheOldAndTheNewPlace) {
    const Case& c = GetParam();
    Teleporter* teleporter = nullptr;
    Rigidbody* body = nullptr;
    Build("Mover", [&](GameObject& object) {
        teleporter = &object.AddComponent<Teleporter>([&](Teleporter& t) { t.movesItself = !c.body; });
        if (c.body) {
            body = &object.AddComponent<Rigidbody>([](Rigidbody& b) {
                b.SetUseGravity(false);
                b.SetDrag(0.0f);
            });
            object.AddComponent<BoxCollider>();
        }
        GameObject& drawn = c.rendererOnChild ? TestScene().CreateGameObject("Mesh", &object) : object;
        drawn.AddComponent<MeshRenderer>();
    });
    if (body) body->SetVelocity({60, 0, 0});
    const auto* renderer = world.FindSystem<HeadlessRenderer>();

    bool betweenSteps = false;
    float lastDrawn = 0.0f;
    for (int frame = 0; frame < 16; ++frame) {
        world.Step(kStep * 0.75); // frames out of step with the fixed steps, so drawing blends
        const float x = renderer->LastFrame().batches.at(0).instances.at(0).model[3].x;
        EXPECT_TRUE(x < float(kTeleportStep) || x >= kFarAway - 1e-3f)
            << "frame " << frame << " drew x = " << x << ", between the old and the new place";
        EXPECT_GE(x, lastDrawn) << "frame " << frame;
        betweenSteps |= x < float(kTeleportStep) && std::abs(x - std::round(x)) > 0.1f;
        lastDrawn = x;
    }
    EXPECT_GE(teleporter->steps, kTeleportStep + 4);
    EXPECT_GT(lastDrawn, kFarAway + 1.0f) << "it went on moving after the teleport";
    EXPECT_TRUE(betweenSteps) << "the motion before the teleport was blended between steps";
}

INSTANTIATE_TEST_SUITE_P(Movers, TeleportDrawTest,
                         ::testing::Values(Case{"Body", true, false},
                                           Case{"BodyWithItsMeshBelow", true, true},
                                           Case{"SteppedByItsFixedUpdate", false, false}),
                         [](const ::testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

} // namespace
} // namespace rl::test
