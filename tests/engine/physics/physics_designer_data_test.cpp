// Designer data the physics cannot use is refused as it loads, each value an error naming the file
// and the field: a body's mass, drags and spin limit, a shape's size, a hinge's limits, spring and
// motor, a material's friction and bounce. The same files with good values load.

#include "engine/assets/content.h"
#include "tests/engine/physics/physics_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;

// Writes small JSON files, loads them through the world's content and checks both the result and
// the errors. A usable file gives an object and no error; an unusable one gives null and one
// ContentError for each bad field, holding the file, a JSON pointer to the field and a message.
// Component values run through a table of good and bad pairs, wrapped into templates by OneObject,
// while materials are written out whole. Errors are compared exactly and in order, so a change to
// a message's wording or to the order in which fields are checked shows up here.
class PhysicsDesignerDataTest : public ContentPhysicsTest {};

// A template of one object with a Rigidbody (component 0) and the component `component`, `fields`
// its fields (component 1); or, for a component that is the Rigidbody, only it.
std::string OneObject(const std::string& component, const std::string& fields) {
    // The fields go in without braces of their own, as in "_mass": 2, because the braces are added
    // here.
    const std::string made = R"({"type": ")" + component + R"(", "fields": {)" + fields + "}}";
    // The comma belongs to this part, so the list stays valid JSON when the part is empty. The
    // Rigidbody comes first, which puts any other component at index 1, where the test's pointer
    // expects it.
    const std::string body = component == "Rigidbody" ? "" : R"({"type": "Rigidbody"}, )";
    return R"({"template": {"name": "part", "components": [)" + body + made + "]}}";
}

TEST_F(PhysicsDesignerDataTest, ValuesOutOfRangeAreRefusedNamingTheFileAndField) {
    // Each bad value is paired with a good one for the same field, which shows that the value is
    // refused and not the field's name or form. Several pairs sit on the edge of a range: a drag
    // of 0 loads while a mass of 0 does not, and limits of exactly -180 to 180 load while -190
    // does not.
    const struct {
        const char* component;
        const char* good;
        const char* bad;
        // Begins with a slash because it is added straight to the end of the pointer.
        const char* field;
        // The message repeats the value found, including parts the file leaves out: the spring
        // case gives no target, and its message ends in 0.
        const char* message;
    } cases[] = {
        {"Rigidbody", R"("_mass": 2)", R"("_mass": -1)", "/_mass", "expected a value above 0, found -1"},
        {"Rigidbody", R"("_mass": 2)", R"("_mass": 0)", "/_mass", "expected a value above 0, found 0"},
        {"Rigidbody", R"("_drag": 0)", R"("_drag": -0.5)", "/_drag", "expected 0 or more, found -0.5"},
        {"Rigidbody", R"("_angularDrag": 8)", R"("_angularDrag": -1)", "/_angularDrag",
         "expected 0 or more, found -1"},
        {"Rigidbody", R"("_maxAngularVelocity": 50)", R"("_maxAngularVelocity": 0)", "/_maxAngularVelocity",
         "expected a value above 0, found 0"},
        {"BoxCollider", R"("_size": [1, 2, 3])", R"("_size": [1, 0, 3])", "/_size",
         "expected each above 0, found [1, 0, 3]"},
        {"BoxCollider", R"("_size": [1, 2, 3])", R"("_size": [1, 2, -3])", "/_size",
         "expected each above 0, found [1, 2, -3]"},
        {"SphereCollider", R"("_radius": 0.3)", R"("_radius": -0.3)", "/_radius",
         "expected a value above 0, found -0.3"},
        {"CapsuleCollider", R"("_radius": 0.3)", R"("_radius": 0)", "/_radius",
         "expected a value above 0, found 0"},
        {"CapsuleCollider", R"("_height": 2)", R"("_height": -2)", "/_height",
         "expected a value above 0, found -2"},
        {"HingeJoint", R"("_limits": {"min": -30, "max": 30})", R"("_limits": {"min": 30, "max": -30})",
         "/_limits", "expected min up to max within -180 to 180 degrees, found 30 to -30"},
        {"HingeJoint", R"("_limits": {"min": -180, "max": 180})", R"("_limits": {"min": -190, "max": 0})",
         "/_limits", "expected min up to max within -180 to 180 degrees, found -190 to 0"},
        {"HingeJoint", R"("_spring": {"spring": 500, "damper": 20})",
         R"("_spring": {"spring": 500, "damper": -20})", "/_spring",
         "expected a spring and a damper of 0 or more and a finite target, found 500, -20 and 0"},
        {"HingeJoint", R"("_motor": {"targetVelocity": 90, "force": 5})",
         R"("_motor": {"targetVelocity": 90, "force": -5})", "/_motor",
         "expected a force of 0 or more and a finite speed, found -5 and 90"},
    };
    Open();
    int file = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bad);
        const int components = std::string(c.component) == "Rigidbody" ? 0 : 1;
        // For the BoxCollider's size this gives /template/components/1/fields/_size, and for a
        // mass /template/components/0/fields/_mass.
        const std::string pointer =
            "/template/components/" + std::to_string(components) + "/fields" + c.field;
        const std::string good = "templates/good" + std::to_string(file) + ".json";
        const std::string bad = "templates/bad" + std::to_string(file) + ".json";
        // Raised only after both names are made, so a pair shares its number and no case
        // overwrites the files of another.
        ++file;
        content.Write(good, OneObject(c.component, c.good));
        content.Write(bad, OneObject(c.component, c.bad));
        std::vector<ContentError> errors;
        EXPECT_NE(world->GetContent().LoadTemplate(good, errors), nullptr);
        EXPECT_THAT(errors, ::testing::IsEmpty());
        // If the good file did report something, it must not be counted among the errors of the
        // bad one.
        errors.clear();
        EXPECT_EQ(world->GetContent().LoadTemplate(bad, errors), nullptr);
        EXPECT_THAT(errors, ElementsAre(ContentError{bad, pointer, c.message}));
    }
}

TEST_F(PhysicsDesignerDataTest, AMaterialOutOfRangeIsRefusedNamingTheFileAndEveryField) {
    // Each value here is at the edge of its range: no friction at all and a full bounce of 1 are
    // both allowed.
    content.Write("materials/ice.json", R"({"asset": "PhysicsMaterial", "fields": {
        "_staticFriction": 0, "_dynamicFriction": 0, "_bounciness": 1, "_frictionCombine": "Minimum"}})");
    // Three fields are wrong at once, and all three must be reported, not just the first.
    content.Write("materials/broken.json", R"({"asset": "PhysicsMaterial", "fields": {
        "_staticFriction": -1, "_dynamicFriction": -0.5, "_bounciness": 2, "_frictionCombine": "Minimum"}})");
    // Bounciness is limited on both sides; this covers the lower end, as the 2 above covers the
    // upper.
    content.Write("materials/sunk.json", R"({"asset": "PhysicsMaterial", "fields": {"_bounciness": -0.1}})");
    Open();
    std::vector<ContentError> errors;
    EXPECT_NE(world->GetContent().LoadAsset("materials/ice.json", errors), nullptr);
    EXPECT_THAT(errors, ::testing::IsEmpty());
    // The list is not cleared between these two loads, so the second adds its error after those of
    // the first.
    EXPECT_EQ(world->GetContent().LoadAsset("materials/broken.json", errors), nullptr);
    EXPECT_EQ(world->GetContent().LoadAsset("materials/sunk.json", errors), nullptr);
    EXPECT_THAT(
        errors,
        ElementsAre(
            ContentError{"materials/broken.json", "/fields/_staticFriction", "expected 0 or more, found -1"},
            ContentError{"materials/broken.json", "/fields/_dynamicFriction",
                         "expected 0 or more, found -0.5"},
            ContentError{"materials/broken.json", "/fields/_bounciness", "expected 0 to 1, found 2"},
            ContentError{"materials/sunk.json", "/fields/_bounciness", "expected 0 to 1, found -0.1"}));
}

} // namespace
} // namespace rl::test
