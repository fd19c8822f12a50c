// Ray casts and box overlaps by layer mask (triggers only when asked), on the world as it is
// placed now; and the layers and collision matrix of the project settings, their checks, and a
// matrix switched at run time.

#include "engine/assets/content.h"
#include "engine/assets/project_settings.h"
#include "engine/assets/template.h"
#include "engine/core/errors.h"
#include "engine/headless_systems.h"
#include "engine/physics/physics.h"
#include "engine/storage/memory_key_value_store.h"
#include "tests/engine/physics/physics_fixture.h"
#include "tests/support/log_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Keeps the order and any duplicates of the query's result, so comparing the names also checks the
// order and that no collider is reported twice.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> names;
    for (const Collider* collider : colliders)
        names.push_back(collider->GetGameObject().Name());
    return names;
}

class PhysicsQueriesTest : public PhysicsTest {
protected:
    // Along +X from the origin: a box on layer 1 at x = 5, a trigger on layer 0 at x = 10, a box
    // on layer 2 at x = 15, each 1 m across; and a ball (a body) on layer 0 at x = 20.
    void Row() {
        // 1 m across and centred at x = 5, the box shows its near face at 4.5, the number the
        // distance cases are built around.
        StaticBox("one", {5.0f, 0.0f, 0.0f}, glm::vec3(1.0f)).GetComponent<BoxCollider>()->SetLayer(1);
        StaticBox("zone", {10.0f, 0.0f, 0.0f}, glm::vec3(1.0f), true);
        StaticBox("two", {15.0f, 0.0f, 0.0f}, glm::vec3(1.0f)).GetComponent<BoxCollider>()->SetLayer(2);
        // Without gravity the ball would stay on the row's axis even if a test stepped the world.
        Ball("ball", {20.0f, 0.0f, 0.0f}).GetComponent<Rigidbody>()->SetUseGravity(false);
    }

    // A miss becomes "none", a name no object here bears, so hits and misses fit in one column of
    // expected strings.
    std::string FirstHit(glm::vec3 origin, glm::vec3 direction, float distance, LayerMask mask,
                         bool triggers) {
        const std::optional<RaycastHit> hit =
            Physics::Raycast(world, origin, direction, distance, mask, triggers);
        return hit ? hit->collider->GetGameObject().Name() : "none";
    }
};

TEST_F(PhysicsQueriesTest, ARayFindsTheNearestColliderOfTheMaskAndATriggerOnlyWhenAsked) {
    Row();
    const glm::vec3 origin(0.0f), along(1.0f, 0.0f, 0.0f);
    // The near faces are at 4.5 (one), 9.5 (zone), 14.5 (two) and 19.5 (ball). A reach of 4.4
    // therefore falls short and 4.6 hits. With layer 1 left out, the zone is nearest but counts
    // only when triggers are asked for; otherwise the ray goes on to two. Layer 0 holds both the
    // zone and the ball, so a ray without triggers gets the ball.
    const struct {
        const char* name;
        glm::vec3 origin;
        float distance;
        LayerMask mask;
        bool triggers;
        const char* expected;
    } cases[] = {
        {"the nearest", origin, Physics::kInfinity, LayerMask::All(), false, "one"},
        {"past a layer left out", origin, Physics::kInfinity, ~LayerMask::Of(1), false, "two"},
        {"a trigger when asked", origin, Physics::kInfinity, ~LayerMask::Of(1), true, "zone"},
        {"a body's collider", origin, Physics::kInfinity, LayerMask::Of(0), false, "ball"},
        {"not past the distance", origin, 4.4f, LayerMask::All(), false, "none"},
        {"just reaching it", origin, 4.6f, LayerMask::All(), false, "one"},
        {"from inside a collider: what lies beyond",
         {5.0f, 0.0f, 0.0f},
         Physics::kInfinity,
         LayerMask::All(),
         false,
         "two"},
        {"no layer at all", origin, Physics::kInfinity, LayerMask{}, true, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FirstHit(c.origin, along, c.distance, c.mask, c.triggers), c.expected);
    }
    // The direction is 2 long on purpose: the distance must still come back in metres. From y = 5
    // down to the ball's top at 0.5 is 4.5, where counting in lengths of the direction would give
    // 2.25.
    const std::optional<RaycastHit> hit = Physics::Raycast(world, {20.0f, 5.0f, 0.0f}, {0.0f, -2.0f, 0.0f});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hit->rigidbody, hit->collider->AttachedRigidbody());
    // The equality above would also hold for two null pointers; this rules that out.
    EXPECT_NE(hit->rigidbody, nullptr);
    // A zero vector points nowhere and can't be normalized, so it is refused rather than reported
    // as a miss.
    EXPECT_THROW(Physics::Raycast(world, origin, glm::vec3(0.0f)), ArgumentError);
}

TEST_F(PhysicsQueriesTest, ABoxOverlapFindsTheSolidCollidersOfTheMaskInTheOrderTheyWereMade) {
    Row();
    // Centre 12 with half size 9 covers x from 3 to 21, the whole row. The box between them covers
    // 6.5 to 8.5, clear of one's far face at 5.5 and the zone's near face at 9.5. The small box
    // lies wholly inside the zone and still finds nothing, since this call doesn't ask for
    // triggers.
    const struct {
        const char* name;
        glm::vec3 centre;
        glm::vec3 half;
        LayerMask mask;
        std::vector<std::string> expected;
    } cases[] = {
        {"all along the row, no trigger",
         {12.0f, 0.0f, 0.0f},
         {9.0f, 1.0f, 1.0f},
         LayerMask::All(),
         {"one", "two", "ball"}},
        {"by the mask",
         {12.0f, 0.0f, 0.0f},
         {9.0f, 1.0f, 1.0f},
         LayerMask::Of(2) | LayerMask::Of(0),
         {"two", "ball"}},
        {"a trigger alone", {10.0f, 0.0f, 0.0f}, {0.4f, 0.4f, 0.4f}, LayerMask::All(), {}},
        {"between them", {7.5f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, LayerMask::All(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Names(Physics::OverlapBox(world, c.centre, c.half, glm::quat(1, 0, 0, 0), c.mask)),
                  c.expected);
    }
    // Turned 45 degrees about Y, a box 0.8 m long reaches a corner a straight one does not.
    const glm::quat turned = glm::angleAxis(glm::radians(45.0f), kUp);
    // Box one ends at z = 0.5. Turned, this thin box reaches (0.4 + 0.1) * 0.707 = 0.35 towards it
    // from 1.2, down to z = 0.85 only, so it misses.
    EXPECT_THAT(Names(Physics::OverlapBox(world, {5.0f, 0.0f, 1.2f}, {0.4f, 0.2f, 0.1f}, turned)),
                ElementsAre());
    // The turned corner reaches (0.4 + 0.4) * 0.707 = 0.57, from 0.95 down to z = 0.38, inside box
    // one. Unturned it would stop at 0.55, so a query that ignored the rotation would fail here.
    EXPECT_THAT(Names(Physics::OverlapBox(world, {5.0f, 0.0f, 0.95f}, {0.4f, 0.2f, 0.4f}, turned)),
                ElementsAre("one"));
}

TEST_F(PhysicsQueriesTest, QueriesBetweenStepsSeeTheWorldAsItIsPlacedNow) {
    GameObject& gate = StaticBox("gate", {0.0f, 0.0f, 5.0f}, glm::vec3(1.0f));
    GameObject& ball = Ball("ball", {3.0f, 0.0f, 5.0f});
    // One step lets the physics take in the first placement, so the moves below have an older one
    // to replace. The ball starts 3 m to the side, off the ray's path.
    Frames(1);
    gate.SetPosition({0.0f, 0.0f, 8.0f}); // a tween's move, no step since
    EXPECT_EQ(FirstHit({0.0f, 0.0f, 0.0f}, kForward, Physics::kInfinity, LayerMask::All(), false), "gate");
    // The gate's near face is now at 8 - 0.5 = 7.5; the placement seen by the last step would give
    // 4.5.
    EXPECT_NEAR(Physics::Raycast(world, {0.0f, 0.0f, 0.0f}, kForward)->distance, 7.5f, 1e-4f);
    ball.SetPosition({0.0f, 0.0f, 3.0f}); // a teleport
    // The ball, of radius 0.5 at z = 3, now stands in front of the gate, so it is hit first at
    // 2.5.
    EXPECT_NEAR(Physics::Raycast(world, {0.0f, 0.0f, 0.0f}, kForward)->distance, 2.5f, 1e-4f);
    gate.SetLocalScale(glm::vec3(4.0f)); // grown at run time
    // Scaled by 4 the gate spans x from -2 to 2, which takes in the query's 1.7 to 1.9; at its
    // first size it ended at 0.5.
    EXPECT_THAT(Names(Physics::OverlapBox(world, {1.8f, 0.0f, 8.0f}, glm::vec3(0.1f))), ElementsAre("gate"));
}

class LayerSettingsTest : public ContentPhysicsTest {
protected:
    // Hides the base's Open, hence the qualified call below. The settings are written first so
    // that the world finds them as it is made.
    void Open(const std::string& fields) {
        content.Write("assets/project_settings.json",
                      R"({"asset": "ProjectSettings", "fields": {)" + fields + "}}");
        ContentPhysicsTest::Open();
    }
};

TEST_F(LayerSettingsTest, LayersAreNamedAndPairedOffInTheProjectSettings) {
    Open(R"("_layers": ["", "Vehicle", "Debris", "", "Ghost"],
            "_ignoredLayerCollisions": [["Vehicle", "Debris"], ["Ghost", "Ghost"]])");
    // A name's index in the list is its layer number. Entry 0 is blank in this list, yet "Default"
    // still resolves to layer 0.
    EXPECT_EQ(Physics::NameToLayer("Default"), 0);
    EXPECT_EQ(Physics::NameToLayer("Debris"), 2);
    EXPECT_EQ(Physics::NameToLayer("Nothing"), -1);
    EXPECT_EQ(Physics::LayerToName(4), "Ghost");
    EXPECT_EQ(Physics::LayerToName(3), "");
    // Layers run from 0 to 31, so 32 is the first number out of range. An unnamed layer within the
    // range gives an empty string instead.
    EXPECT_THROW(Physics::LayerToName(32), ArgumentOutOfRangeError);
    EXPECT_EQ(LayerMask::FromNames({"Vehicle", "Ghost"}).bits, (1u << 1) | (1u << 4));
    EXPECT_THAT(
        [] {
            // One good name doesn't save the list: the unknown one throws, and the message must
            // quote it so that the typo can be found.
            LayerMask::FromNames({"Vehicle", "Vehicel"});
        },
        ::testing::ThrowsMessage<ArgumentError>(HasSubstr("\"Vehicel\"")));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(1, 2));
    // A pair of the same name twice stops a layer's colliders from touching one another.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 4));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(1, 4));

    // A crate on the debris layer falls through a floor on the vehicle layer, and rests on one of
    // the default layer, as designer data names them.
    content.Write("templates/drop.json", R"({"template": {"name": "drop", "children": [
        {"name": "vehicle floor", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "fields": {"_size": [2, 1, 2], "_layer": "Vehicle"}}]},
        {"name": "through", "position": [0, 1, 0], "components": [
            {"type": "Rigidbody"}, {"type": "BoxCollider", "fields": {"_layer": "Debris"}}]},
        {"name": "default floor", "position": [10, -0.5, 0], "components": [
            {"type": "BoxCollider", "fields": {"_size": [2, 1, 2]}}]},
        {"name": "rests", "position": [10, 1, 0], "components": [
            {"type": "Rigidbody", "fields": {"_mass": 3}}, {"type": "BoxCollider", "fields": {"_layer": "Debris"}}]}]}})");
    std::vector<ContentError> errors;
    Template* drop = world->GetContent().LoadTemplate("templates/drop.json", errors);
    ASSERT_NE(drop, nullptr) << (errors.empty() ? "" : errors[0].ToString());
    // Children keep the order of the JSON: 0 and 2 are the floors, 1 and 3 the crates dropped
    // above them.
    GameObject& made = drop->Instantiate(*world, *world->ActiveScene());
    EXPECT_EQ(made.Child(1).GetComponent<BoxCollider>()->Layer(), 2);
    EXPECT_EQ(made.Child(3).GetComponent<Rigidbody>()->Mass(), 3.0f);
    Frames(60);
    // Resting on the floor would leave the crate's centre at 0.5. Below -1 it has passed the
    // floor's underside, so it went through rather than sinking in a little.
    EXPECT_LT(made.Child(1).Position().y, -1.0f);
    EXPECT_NEAR(made.Child(3).Position().y, 0.5f, 0.02f);
}

TEST_F(LayerSettingsTest, ALayerSetInCodeBeforeTheColliderWakesWinsOverItsDesignerLayer) {
    Open(R"("_layers": ["", "Vehicle", "Debris"])");
    content.Write("templates/parked.json", R"({"template": {"name": "parked", "children": [
        {"name": "asleep", "active": false, "components": [{"type": "BoxCollider", "fields": {"_layer": "Vehicle"}}]},
        {"name": "awake", "position": [5, 0, 0], "components": [{"type": "BoxCollider", "fields": {"_layer": "Vehicle"}}]}]}})");
    std::vector<ContentError> errors;
    Template* parked = world->GetContent().LoadTemplate("templates/parked.json", errors);
    ASSERT_NE(parked, nullptr) << (errors.empty() ? "" : errors[0].ToString());
    GameObject& made = parked->Instantiate(*world, *world->ActiveScene());
    // The first child is inactive and gets its layer before its collider wakes; the second is
    // awake already, so its layer changes on a live collider. Both must end on layer 2.
    for (int child : {0, 1})
        made.Child(child).GetComponent<BoxCollider>()->SetLayer(2);
    // Waking must not bring back "Vehicle" from the template over the layer set above.
    made.Child(0).SetActive(true);
    for (int child : {0, 1}) {
        GameObject& object = made.Child(child);
        SCOPED_TRACE(object.Name());
        EXPECT_EQ(object.GetComponent<BoxCollider>()->Layer(), 2);
        // The children stand 5 m apart, so a ray straight down over one can't hit the other.
        const glm::vec3 above = object.Position() + 5.0f * kUp;
        // Layer() alone would show just the stored number; rays masked to the old and the new
        // layer show which one the physics filters by.
        EXPECT_EQ(Physics::Raycast(*world, above, -kUp, Physics::kInfinity, LayerMask::Of(1)), std::nullopt);
        ASSERT_TRUE(Physics::Raycast(*world, above, -kUp, Physics::kInfinity, LayerMask::Of(2)).has_value());
    }
}

TEST_F(LayerSettingsTest, LayerSettingsInErrorAreReportedByFileAndField) {
    // The pointer leads to the entry at fault, counted from 0: for a repeated name that is the
    // second "Car", at 2, while the message names the first, at 1. In a pair it goes one level
    // deeper, so /0/1 is the second name of the first pair. Too many names are reported on the
    // list as a whole.
    const struct {
        const char* fields;
        const char* pointer;
        const char* message;
    } cases[] = {
        {R"("_layers": ["Default", "Car", "Car"])", "/fields/_layers/2", "found \"Car\" (layer 1 too)"},
        {R"("_ignoredLayerCollisions": [["Default"]])", "/fields/_ignoredLayerCollisions/0",
         "expected two layer names, found 1"},
        {R"("_layers": ["", "Car"], "_ignoredLayerCollisions": [["Car", "Cra"]])",
         "/fields/_ignoredLayerCollisions/0/1", "found \"Cra\""},
        {R"("_layers": ["a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "b0", "b1", "b2", "b3", "b4", "b5",
                        "b6", "b7", "b8", "b9", "c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "d0", "d1",
                        "d2"])",
         "/fields/_layers", "at most 32 layer names, found 33"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        // Made before Open, because the errors are logged while the world is being opened.
        LogCapture log;
        Open(c.fields);
        const std::vector<std::string> errors = log.LinesAt("error");
        // One mistake must give exactly one error. The assertion also guards errors[0] below.
        ASSERT_EQ(errors.size(), 1u);
        // The closing colon pins the whole pointer: without it, /0 would also match an error
        // reported at /0/1.
        EXPECT_THAT(errors[0], HasSubstr("assets/project_settings.json: " + std::string(c.pointer) + ": "));
        EXPECT_THAT(errors[0], HasSubstr(c.message));
        // Destroyed while this case's capture still lives, so anything the old world logs on its
        // way out can't count among the next case's errors.
        world.reset();
    }
}

} // namespace
} // namespace rl::test
