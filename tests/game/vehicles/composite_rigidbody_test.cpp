// A vehicle of real bodies as one: velocity and centre of mass weighted by mass, placing it by its
// pivot, pushing every part alike, and designer data that could divide by a zero mass.

#include "tests/game/vehicles/vehicle_bodies_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rl::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

class CompositeRigidbodyTest : public VehicleBodiesTest {
protected:
    CompositeRigidbodyTest()
        : truck(Truck({1, 2, 3}))
        , composite(*truck.GetComponent<CompositeRigidbody>())
        , chassis(*truck.Child(0).GetComponent<Rigidbody>())
        , wheel(*truck.Child(1).GetComponent<Rigidbody>()) {}

    // Members are initialised in the order they are declared, and the three below are looked up
    // through truck, so it must stay first.
    GameObject& truck;
    CompositeRigidbody& composite;
    Rigidbody& chassis;
    Rigidbody& wheel;
};

// The chassis weighs 1 and the wheel 3, so the velocity is (1 * 4 + 3 * 0) / 4 = 1, where a plain
// average would give 2.
TEST_F(CompositeRigidbodyTest, VelocityAndCentreOfMassAreWeightedByTheParts) {
    chassis.SetVelocity({4, 0, 0});
    wheel.SetVelocity({0, 0, 0});
    ExpectNear(composite.Velocity(), {1, 0, 0});
    ExpectNear(composite.WorldCenterOfMass(), {1 + 1.5f, 2, 3});
    EXPECT_EQ(&composite.SceneObject(), &truck);
}

TEST_F(CompositeRigidbodyTest, PlacingByThePivotMovesEveryPartAlike) {
    Frame();
    const glm::vec3 chassisAt = truck.Child(0).Position();
    const glm::vec3 wheelAt = truck.Child(1).Position();
    // The pivot is 0.5 above the root, which stands at height 2.
    ExpectNear(composite.PrimaryPosition(), {1, 2.5f, 3});
    composite.SetPrimaryPosition(composite.PrimaryPosition());
    // Compared exactly and before another frame: placing the vehicle where it already is must not
    // shift a part even by rounding.
    EXPECT_EQ(truck.Child(0).Position(), chassisAt);
    EXPECT_EQ(truck.Child(1).Position(), wheelAt);

    composite.SetPrimaryPosition(composite.PrimaryPosition() + glm::vec3(0, 2, 0));
    Frame();
    ExpectNear(truck.Child(0).Position(), chassisAt + glm::vec3(0, 2, 0));
    ExpectNear(truck.Child(1).Position(), wheelAt + glm::vec3(0, 2, 0));
    ExpectNear(composite.PrimaryPosition(), {1, 4.5f, 3});

    const glm::quat turned = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    composite.SetPrimaryRotation(turned);
    EXPECT_NEAR(glm::dot(composite.PrimaryRotation(), turned), 1.0f, 1e-6f);
    // glm::quat takes w first, so this is the identity: the rotation goes to the pivot and the
    // root keeps its own.
    EXPECT_NEAR(glm::dot(truck.Rotation(), glm::quat(1, 0, 0, 0)), 1.0f, 1e-6f) << "the root is not turned";
}

TEST_F(CompositeRigidbodyTest, AVelocityChangeGivesEveryPartTheSameVelocityWhateverItsMass) {
    // With an impulse of 5 the wheel, three times as heavy, would gain only 5/3. The new
    // velocities are read after a frame.
    composite.AddForce({0, 5, 0}, ForceMode::VelocityChange);
    Frame();
    ExpectNear(chassis.Velocity(), {0, 5, 0});
    ExpectNear(wheel.Velocity(), {0, 5, 0});
    ExpectNear(composite.Velocity(), {0, 5, 0});
}

TEST_F(CompositeRigidbodyTest, WithEveryPartGoneItReadsAsStandingAtItsRoot) {
    world.Destroy(truck.Child(0));
    // Destruction waits for the end of the frame, so index 1 is still the wheel here. After
    // Frame() the chassis and wheel references are dangling and must not be used.
    world.Destroy(truck.Child(1));
    Frame();
    // With no parts the total mass is 0 and a weighted mean would be NaN, so velocity falls back
    // to zero and the centre to the root's position.
    EXPECT_EQ(composite.Velocity(), glm::vec3(0.0f));
    EXPECT_EQ(composite.WorldCenterOfMass(), truck.Position());
}

TEST_F(CompositeRigidbodyTest, DesignerDataWithoutPartsMassOrPivotIsRefused) {
    struct Case {
        const char* name;
        std::string from;
        std::string to;
        ContentError expected;
    };
    // The 1 is the composite's place among the root's components in the template; reordering them
    // there changes every expected path.
    const std::string fields = "/template/components/1/fields";
    // The massless case turns the wheel's 3 into -1, which with the chassis's 1 adds up to exactly
    // 0.
    const Case cases[] = {
        {"no parts",
         R"([{"ref": "chassis"}, {"ref": "wheel"}])",
         "[]",
         {"templates/truck.json", fields + "/_rigidbodies", "expected the vehicle's parts, found none"}},
        {"a part missing",
         R"({"ref": "wheel"})",
         "null",
         {"templates/truck.json", fields + "/_rigidbodies/1", "expected a part, found none"}},
        {"no pivot",
         R"({"ref": "pivot"})",
         "null",
         {"templates/truck.json", fields + "/_primaryPivot",
          "expected the object that stands for the vehicle's position, found none"}},
        {"massless parts",
         R"("_mass": 3)",
         R"("_mass": -1)",
         {"templates/truck.json", fields + "/_rigidbodies",
          "expected parts whose masses add up to more than 0, found 0.000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = kTruckTemplate;
        // Only the first match is replaced. If the template no longer contains the text, find
        // returns npos and replace throws, so a case cannot pass on an unbroken template.
        text.replace(text.find(c.from), c.from.size(), c.to);
        folder.Write("templates/broken.json", text);
        std::vector<ContentError> errors;
        EXPECT_EQ(world.GetContent().LoadTemplate("templates/broken.json", errors), nullptr);
        // The errors name broken.json while the cases are written against truck.json, so the file
        // is overwritten and only path and message are really compared.
        for (ContentError& error : errors)
            error.file = "templates/truck.json";
        EXPECT_THAT(errors, Contains(c.expected));
    }
}

} // namespace
} // namespace rl::test
