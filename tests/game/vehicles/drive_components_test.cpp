// The driving components that need no physics: the player's drive input, the stored height of
// the controllers and the inversion record handed to the vehicle's parts.

#include "engine/core/type_builder.h"
#include "engine/scene/engine_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/vehicles/car_drive_input.h"
#include "game/vehicles/car_wheels.h"
#include "game/vehicles/flip_inversion.h"
#include "game/vehicles/height_controller.h"
#include "platform/input.h"
#include "tests/game/frame/entities/designer_field.h"
#include "tests/support/scripted_input.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace rl::test {
namespace {

// A part that only records its inversion.
class RecordedInvertible final : public Component, public IInvertible {
public:
    InversionData GetInversionData() const override { return data; }
    void SetInversionData(InversionData value) override {
        data = value;
        ++deliveries;
    }
    InversionData data;
    int deliveries = 0;
};

class DriveComponentsTest : public WorldTest {
protected:
    DriveComponentsTest() {
        static const bool defined = [] {
            DefineType<RecordedInvertible>("DrivingTest.RecordedInvertible")
                .Base<Component>()
                .Implements<IInvertible>();
            return true;
        }();
        (void)defined;
    }

    // A drive input on the wheel drive (without wheels to turn) and the motorcycle's height
    // controller of one body.
    CarDriveInput& BuildDrive() {
        Build("Body", [&](GameObject& body) {
            wheels = &body.AddComponent<CarWheels>();
            height = &body.AddComponent<MotoHeightController>();
            input = &body.AddComponent<CarDriveInput>();
            input->Construct(RefTo<ICarWheels>(*wheels), RefTo<IHeightController>(*height));
        });
        return *input;
    }

    CarWheels* wheels = nullptr;
    MotoHeightController* height = nullptr;
    CarDriveInput* input = nullptr;
};

TEST_F(DriveComponentsTest, DraggingDrivesAndLiftingTheFingerStopsAndLowers) {
    CarDriveInput& drive = BuildDrive();
    drive.Drag({0.8f, 0.6f});
    EXPECT_FLOAT_EQ(wheels->MovementDirection(), 1.0f);
    EXPECT_FLOAT_EQ(height->Height(), 0.8f);
    EXPECT_TRUE(drive.CanShowBoost());

    // The boost doubles the drive for every vehicle at once.
    CarDriveInput::SetMultiplier(2.0f);
    drive.Drag({0.3f, 0.0f});
    CarDriveInput::SetMultiplier(1.0f);
    EXPECT_FLOAT_EQ(wheels->MovementDirection(), 0.6f);

    drive.Drag({-0.9f, 0.0f});
    EXPECT_FALSE(drive.CanShowBoost());
    drive.Release();
    EXPECT_EQ(wheels->MovementDirection(), 0.0f);
    EXPECT_EQ(height->Height(), 0.0f);
}

TEST_F(DriveComponentsTest, HeldKeysDriveLikeAStickOfLengthOneAndTheirReleaseStops) {
    auto& keys = static_cast<ScriptedInput&>(world.AddSystem(std::make_unique<ScriptedInput>()));
    BuildDrive();
    keys.Hold(1.0f, 1.0f);
    world.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(wheels->MovementDirection(), 1.0f); // not the diagonal's √2
    EXPECT_NEAR(height->Height(), (std::sqrt(0.5f) + 1.0f) / 2.0f, 1e-6f);

    keys.Hold(0.0f, 0.0f);
    world.Step(1.0 / 60);
    EXPECT_EQ(wheels->MovementDirection(), 0.0f);
    EXPECT_EQ(height->Height(), 0.0f);

    // Switched off with a key held, the drive does not run on.
    keys.Hold(-1.0f, 0.0f);
    world.Step(1.0 / 60);
    EXPECT_EQ(wheels->MovementDirection(), -1.0f);
    input->SetEnabled(false);
    EXPECT_EQ(wheels->MovementDirection(), 0.0f);
}

TEST_F(DriveComponentsTest, HeightChangedIsRaisedOncePerRealChangeWithItsController) {
    BuildDrive();
    std::vector<IHeightController*> senders;
    struct Listener {
        std::vector<IHeightController*>* senders;
        void OnChanged(IHeightController& sender) { senders->push_back(&sender); }
    } listener{&senders};
    height->HeightChanged().Add(
        IHeightController::HeightChangedEvent::Handler::Bind<&Listener::OnChanged>(listener));

    height->SetHeight(0.4f);
    height->SetHeight(0.4f);
    height->SetHeight(3.0f); // clamped to 1
    height->SetHeight(1.0f);
    height->SetEnabled(false);
    height->SetHeight(0.2f);
    EXPECT_FLOAT_EQ(height->Height(), 1.0f);
    ASSERT_EQ(senders.size(), 2u);
    EXPECT_EQ(senders[0], static_cast<IHeightController*>(height));
}

// A vehicle with two reference parts and an invertible part under the second.
struct Flippable {
    FlipInversion* flip = nullptr;
    RecordedInvertible* part = nullptr;
    GameObject* first = nullptr;
    GameObject* second = nullptr;
};

TEST_F(DriveComponentsTest, InversionRecordAveragesTheReferencesAndReachesEveryPart) {
    Flippable v;
    Build("Vehicle", [&](GameObject& root) {
        v.first = &root.GetScene().CreateGameObject("Chassis");
        v.first->SetParent(&root);
        v.second = &root.GetScene().CreateGameObject("Rear");
        v.second->SetParent(&root);
        GameObject& wheel = root.GetScene().CreateGameObject("Wheel");
        wheel.SetParent(v.second);
        v.part = &wheel.AddComponent<RecordedInvertible>();
        v.flip = &root.AddComponent<FlipInversion>([&](FlipInversion& flip) {
            SetDesignerField(flip, "_references",
                             std::vector<Ref<GameObject>>{RefTo(*v.first), RefTo(*v.second)});
        });
    });
    struct Case {
        const char* what;
        glm::vec3 firstEuler;
        glm::vec3 secondEuler;
        InversionData expected;
    };
    const Case cases[] = {
        {"upright", {0, 0, 0}, {0, 0, 0}, {false, false, false}},
        {"on its roof", {0, 0, 180}, {0, 0, 180}, {true, true, false}},
        {"half flipped", {180, 0, 0}, {180, 0, 0}, {false, true, true}},
        // Bent at its middle: the chassis upright, the rear standing up on its tail, 90 degrees:
        // their average up still points up enough, their average forward half forward.
        {"bent", {0, 0, 0}, {-90, 0, 0}, {false, false, false}},
        // Broken in half, one part on its roof: the average up is nothing, which counts as inverted.
        {"half on its roof", {0, 0, 0}, {0, 0, 180}, {true, true, false}},
        // Each part's up 0.08 from the world's: inverted by the average, not by the sum.
        {"on its side", {0, 0, 85.4f}, {0, 0, 85.4f}, {true, true, false}},
    };
    int deliveries = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        v.first->SetLocalRotation(glm::quat(glm::radians(c.firstEuler)));
        v.second->SetLocalRotation(glm::quat(glm::radians(c.secondEuler)));
        world.Step(1.0 / 60);
        EXPECT_EQ(v.flip->Inversion(), c.expected);
        EXPECT_EQ(v.part->data, c.expected);
        EXPECT_EQ(v.part->deliveries, ++deliveries);
    }

    // A destroyed reference no longer counts; with none left the record stays, never NaN.
    world.Destroy(*v.first);
    world.Step(1.0 / 60);
    EXPECT_EQ(v.part->data, (InversionData{true, true, false}));
    world.Destroy(*v.second);
    world.Step(1.0 / 60);
    world.Step(1.0 / 60);
    EXPECT_EQ(v.flip->Inversion(), (InversionData{true, true, false}));
}

} // namespace
} // namespace rl::test
