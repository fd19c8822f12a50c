// Position and parent constraints: the weighted mean of their sources with their offsets, sources
// that do not count, their place after the game's LateUpdate, and sources given in designer data.

#include "engine/camera/parent_constraint.h"
#include "engine/camera/position_constraint.h"
#include "engine/core/type_builder.h"
#include "tests/engine/camera/camera_world.h"
#include "tests/support/content_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace rl::test {
namespace {

// Moves its object in LateUpdate, as a game component may.
class LateMover final : public Component {
public:
    // Applied on every LateUpdate, the first one included, so a test sets it before the frame it
    // checks. Left alone, it holds the object at the origin.
    glm::vec3 to{0.0f};

protected:
    void LateUpdate() override { GetGameObject().SetPosition(to); }
};

// The CameraWorld base is built first, so the scene, the rig and the started clock are there
// before the constructor body below runs.
class ConstraintsTest : public ::testing::Test, public CameraWorld {
protected:
    ConstraintsTest() {
        // GoogleTest builds a new fixture for each test, while a type's definition belongs to the
        // whole process. The initializer of a function-local static runs once, so later fixtures
        // skip the registration.
        static const bool once = [] {
            DefineType<LateMover>("ConstraintsTest.LateMover").Base<Component>();
            return true;
        }();
        (void)once;
    }
};

TEST_F(ConstraintsTest, APositionConstraintGoesToTheWeightedMeanOfTheSourcesThatCountPlusItsOffset) {
    GameObject& a = Object("A", glm::vec3(0, 0, 0));
    GameObject& b = Object("B", glm::vec3(4, 0, 0));
    GameObject& c = Object("C", glm::vec3(0, 8, 0));
    // It starts away from the origin and from every source, and already turned, so that staying
    // put differs from going to zero and an unwanted turn would show.
    GameObject& proxy = Object("Proxy", glm::vec3(-1, -1, -1), glm::angleAxis(0.3f, kUp));
    auto& constraint = proxy.AddComponent<PositionConstraint>(
        [](PositionConstraint& made) { SetDesignerField(made, "_offset", glm::vec3(0, 1, 0)); });
    IConstraint& sources = constraint;
    struct Step {
        const char* what;
        std::function<void()> change;
        glm::vec3 expected;
    };
    // The steps build on each other, so their order matters. With weights 1 and 3 the mean x is (0
    // * 1 + 4 * 3) / 4 = 3, and the offset adds 1 to y. Once B is at (8, 4, 0) the mean is (6, 3,
    // 0), giving (6, 4, 0) with the offset.
    const std::vector<Step> steps = {
        {"no source: it stays", [] {}, {-1, -1, -1}},
        {"one source", [&] { sources.AddSource(a, 1.0f); }, {0, 1, 0}},
        {"weights 1 and 3", [&] { sources.AddSource(b, 3.0f); }, {3, 1, 0}},
        {"a source of no weight does not count", [&] { sources.AddSource(c, 0.0f); }, {3, 1, 0}},
        {"sources move", [&] { b.SetPosition(glm::vec3(8, 4, 0)); }, {6, 4, 0}},
        {"a destroyed source does not count",
         [&] {
             // B is still there during the frame run inside this step. The frame the loop runs
             // afterwards is the first without it, which leaves A at full weight and C at none:
             // the origin plus the offset.
             world.Destroy(b);
             Frame(0.1); // it goes at the end of this one
         },
         {0, 1, 0}},
        {"cleared: it stays where it was", [&] { sources.ClearSources(); }, {0, 1, 0}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        Frame(0.1);
        ExpectNear(proxy.Position(), step.expected);
        // The dot product of two unit quaternions is 1 only when they are equal. There is no abs
        // here, so even the sign has to be the one the proxy was created with.
        EXPECT_NEAR(glm::dot(proxy.Rotation(), glm::angleAxis(0.3f, kUp)), 1.0f, 1e-6f) << "not turned";
    }
    EXPECT_EQ(sources.SourceCount(), 0u);
}

TEST_F(ConstraintsTest, AParentConstraintPlacesItsObjectAsAChildOfItsSourcesWould) {
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), kUp);
    GameObject& parent = Object("Parent", glm::vec3(1, 0, 0), quarter);
    // The scale has to reach the offset as well: a child at local (0, 1, 3) sits (0, 2, 6) from
    // its parent before the parent's turn is applied. A follower that ignored scale would end up
    // at half the distance.
    parent.SetLocalScale(glm::vec3(2.0f));
    GameObject& realChild = Object("Real child");
    realChild.SetParent(&parent, false);
    realChild.SetLocalPosition(glm::vec3(0, 1, 3));
    realChild.SetLocalRotation(glm::angleAxis(0.4f, kRight));

    GameObject& follower = Object("Follower");
    follower.AddComponent<ParentConstraint>([&](ParentConstraint& made) {
        // The offsets repeat the real child's local pose, which makes that child the reference to
        // compare with. The weight of 2 must cancel out, since a lone source is its own mean.
        SetDesignerField(made, "_sources",
                         std::vector<ParentConstraintSource>{
                             {RefTo(parent), 2.0f, glm::vec3(0, 1, 3), glm::angleAxis(0.4f, kRight)}});
    });
    for (const glm::vec3 place : {glm::vec3(1, 0, 0), glm::vec3(-5, 2, 7)}) {
        parent.SetPosition(place);
        // The x of the place doubles as the angle in radians, 1 and then -5, about a slanted axis,
        // so position and rotation both change between the passes and no axis of the turn is left
        // out.
        parent.SetRotation(glm::angleAxis(place.x, glm::normalize(glm::vec3(1, 2, 3))));
        Frame(0.1);
        ExpectNear(follower.Position(), realChild.Position());
        // The absolute value accepts q and -q alike, as both stand for the same rotation.
        EXPECT_NEAR(std::abs(glm::dot(follower.Rotation(), realChild.Rotation())), 1.0f, 1e-5f);
        EXPECT_EQ(follower.LossyScale(), glm::vec3(1.0f)) << "its scale is its own";
    }
}

TEST_F(ConstraintsTest, TwoParentSourcesMeetHalfwayWhicheverSignTheirRotationsHave) {
    const glm::quat left = glm::angleAxis(glm::radians(-40.0f), kUp);
    const glm::quat right = glm::angleAxis(glm::radians(40.0f), kUp);
    for (const float sign : {1.0f, -1.0f}) {
        SCOPED_TRACE(sign);
        GameObject& a = Object("A", glm::vec3(-2, 0, 0), left);
        // -q is the same turn as q; summed as they are the two would cancel out.
        GameObject& b = Object("B", glm::vec3(2, 2, 0),
                               glm::quat(sign * right.w, sign * right.x, sign * right.y, sign * right.z));
        GameObject& between = Object("Between");
        IConstraint& constraint = between.AddComponent<ParentConstraint>();
        constraint.AddSource(a, 1.0f);
        constraint.AddSource(b, 1.0f);
        Frame(0.1);
        // The mean of (-2, 0, 0) and (2, 2, 0) is (0, 1, 0), and turns of -40 and 40 degrees about
        // the vertical meet at none, so the object looks straight ahead.
        ExpectNear(between.Position(), glm::vec3(0, 1, 0));
        ExpectNear(between.Forward(), kForward);
    }
}

TEST_F(ConstraintsTest, ConstraintsFollowWhatTheGameMovedInLateUpdateInTheSameFrame) {
    GameObject& body = Object("Body");
    auto& mover = body.AddComponent<LateMover>();
    GameObject& proxy = Object("Proxy");
    proxy.AddComponent<PositionConstraint>().AddSource(body, 1.0f);
    // Enabled after the proxy: only the execution order can put the mover first.
    body.SetActive(false);
    body.SetActive(true);
    // Body itself stays at the origin until LateUpdate runs within the next frame. A constraint
    // evaluated before the mover would therefore leave the proxy at the origin, one frame behind.
    mover.to = glm::vec3(7, 0, 0);
    Frame(0.1);
    EXPECT_EQ(proxy.Position(), glm::vec3(7, 0, 0));
}

TEST(ConstraintDesignerDataTest, SourcesNamedInATemplateAreTheCopysOwn) {
    ContentWorld designer;
    const std::string rig = R"({"template": {"name": "Rig", "children": [
        {"name": "Car", "id": "car", "position": [3, 0, 0]},
        {"name": "Roof", "id": "roof", "position": [3, 2, 0]},
        {"name": "Proxy", "components": [{"type": "PositionConstraint", "fields": {
            "_sources": [{"source": {"ref": "car"}, "weight": 1}, {"source": {"ref": "roof"}, "weight": 3}],
            "_offset": [0, 0, 1]}}]},
        {"name": "Mount", "components": [{"type": "ParentConstraint", "fields": {
            "_sources": [{"source": {"ref": "car"}, "positionOffset": [0, 1, 0], "rotationOffset": {"euler": [0, 90, 0]}}]}}]}]}})";
    GameObject& first = designer.Instantiate("templates/rig.json", rig);
    GameObject& second = designer.Instantiate("templates/rig.json", rig);
    // Moving only the second copy, before the step, tells the two apart: if its references led to
    // the first copy's car and roof, its proxy would stay near z = 1 instead of reaching 101.
    second.SetPosition(glm::vec3(0, 0, 100));
    designer.world.Step(0.1);
    for (GameObject* copy : {&first, &second}) {
        SCOPED_TRACE(copy == &first ? "first" : "second");
        const glm::vec3 base = copy->Position();
        // Children are indexed in template order, so 2 is the proxy and 3 the mount. The proxy's
        // height is (0 * 1 + 2 * 3) / 4 = 1.5, and its offset adds 1 to z.
        ExpectNear(copy->Child(2).Position(), base + glm::vec3(3, 1.5f, 1));
        // The mount's source gives no weight in the data and must still count. It lands 1 above
        // the car, and the 90 degree yaw turns its forward to the right.
        ExpectNear(copy->Child(3).Position(), base + glm::vec3(3, 1, 0));
        ExpectNear(copy->Child(3).Forward(), kRight);
    }
}

} // namespace
} // namespace rl::test
