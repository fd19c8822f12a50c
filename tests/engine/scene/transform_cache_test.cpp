// World placements: the axes and the Euler order designer data uses, the cached world placement
// (always what the parent chain gives, however moves and reads interleave), and the world version
// (new exactly when the object or an ancestor was placed or re-parented).

#include "engine/assets/content.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "tests/support/temp_content.h"
#include "tests/support/world_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace rl {
namespace {

using ::testing::ElementsAreArray;

// The axis is normalized here, so callers may pass one of any length except zero, which has no
// direction.
glm::quat Turn(float degrees, glm::vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

// The tolerance is absolute and applies to each component, which suits the unit axes and small
// positions compared here.
bool Near(glm::vec3 a, glm::vec3 b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

// [SECTION] Axes

TEST(TransformAxesTest, PositiveAnglesTurnByTheLeftHandRuleOfRightUpForward) {
    struct Case {
        const char* name;
        glm::quat rotation;
        // std::function wraps a pointer to a const member function, so c.axis(object) calls
        // Forward, Right or Up on the object passed in.
        std::function<glm::vec3(const GameObject&)> axis;
        glm::vec3 expected;
    };
    // A quarter turn about axis a takes a perpendicular unit vector v to cross(a, v). So up x
    // forward must give right, right x forward must give down, and forward x right must give up.
    // Flipping the sign of one axis constant would break these rows.
    const std::vector<Case> cases = {
        {"a quarter turn about up turns forward into right", Turn(90, kUp), &GameObject::Forward, kRight},
        {"and right into back", Turn(90, kUp), &GameObject::Right, -kForward},
        {"a quarter turn about right turns forward down", Turn(90, kRight), &GameObject::Forward, -kUp},
        {"so a negative one lifts the nose", Turn(-90, kRight), &GameObject::Forward, kUp},
        {"a quarter turn about forward turns right up", Turn(90, kForward), &GameObject::Right, kUp},
        {"and up into left", Turn(90, kForward), &GameObject::Up, -kRight},
    };
    // Declared before the world that receives its address, so it is destroyed after the world.
    MemoryKeyValueStore keyValues;
    World world({&keyValues, nullptr, {}});
    world.RegisterScene("axes", [](Scene&) {});
    world.LoadScene("axes");
    GameObject& object = world.ActiveScene()->CreateGameObject("Car");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The object has no parent and each call replaces the rotation, so the cases do not add up
        // and their order does not matter.
        object.SetRotation(c.rotation);
        EXPECT_TRUE(Near(c.axis(object), c.expected));
    }
}

TEST(TransformAxesTest, DesignerEulerAnglesTurnAboutXThenYThenZ) {
    test::TempContent content;
    content.Write("scenes/tilted.json", R"({"scene": {"roots": [
        {"name": "Tilted", "rotation": {"euler": [30, 40, 50]}, "children": [
            {"name": "Pitched", "rotation": {"euler": [-20, 0, 0]}}]}]}})");
    MemoryKeyValueStore keyValues;
    World world({&keyValues, nullptr, content.Root()});
    world.RegisterScene("tilted", world.GetContent().SceneBuilderFor("scenes/tilted.json"));
    world.LoadScene("tilted");
    const GameObject& tilted = world.ActiveScene()->Root(0);
    // Quaternion products apply the rightmost factor first: 30 degrees about right, then 40 about
    // up, then 50 about forward, with the axes staying fixed throughout.
    const glm::quat expected = Turn(50, kForward) * Turn(40, kUp) * Turn(30, kRight);
    // A quaternion and its negation are the same rotation, so the absolute dot product is
    // compared: 1 means equal, whichever sign the loader produced.
    EXPECT_NEAR(std::abs(glm::dot(tilted.Rotation(), expected)), 1.0f, 1e-6f);
    // Any other order gives another rotation for these angles.
    EXPECT_LT(std::abs(glm::dot(tilted.Rotation(), Turn(40, kUp) * Turn(30, kRight) * Turn(50, kForward))),
              0.99f);
    // A child's angles are about its parent's axes.
    EXPECT_TRUE(Near(tilted.Child(0).Forward(), expected * Turn(-20, kRight) * kForward));
}

// [SECTION] The cached world placement

class TransformCacheTest : public test::WorldTest {
protected:
    // Root > Body > Wheel, and Trailer beside Body.
    TransformCacheTest() {
        // Parents must come before their children, because objects.at(parent) throws for a name
        // not yet created. An empty parent name makes a root. Only the first entry spells out
        // std::pair; the list's element type is deduced from it.
        for (auto [name, parent] :
             {std::pair{"Root", ""}, {"Body", "Root"}, {"Wheel", "Body"}, {"Trailer", "Root"}})
            objects[name] = &TestScene().CreateGameObject(name, *parent ? objects.at(parent) : nullptr);
    }

    // Uses at() so that a misspelt name throws instead of inserting a null pointer.
    GameObject& operator[](const std::string& name) { return *objects.at(name); }

    // Each object's world version, by name.
    std::map<std::string, uint64_t> Versions() const {
        std::map<std::string, uint64_t> versions;
        for (const auto& [name, object] : objects)
            versions[name] = object->WorldVersion();
        return versions;
    }

    // Keyed by the names given at construction. Renaming an object, as one case below does, leaves
    // its key alone, so results still list it under the old name.
    std::map<std::string, GameObject*> objects;
};

// The world matrix and rotation from the local placements alone, walking the chain.
glm::mat4 UncachedMatrix(const GameObject& object) {
    // Applied to a point from right to left: scale, then rotate, then move. The parent's matrix
    // goes on the left for the same reason, and the recursion ends at the object without a parent.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), object.LocalPosition()) *
                            glm::mat4_cast(object.LocalRotation()) *
                            glm::scale(glm::mat4(1.0f), object.LocalScale());
    return object.Parent() ? UncachedMatrix(*object.Parent()) * local : local;
}

// Kept apart from the matrix because scale is baked into that one: under uneven scales its columns
// are no longer a plain rotation, so an axis could not be read from them.
glm::quat UncachedRotation(const GameObject& object) {
    return object.Parent() ? UncachedRotation(*object.Parent()) * object.LocalRotation()
                           : object.LocalRotation();
}

TEST_F(TransformCacheTest, ReadsAlwaysMatchTheParentChainWhateverTheOrderOfMovesAndReads) {
    // The fixed seed makes a failing run repeatable with the same build. Another standard library
    // may draw a different sequence, since the distributions' algorithms are not standardized.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // One range serves three uses: the index into the four names, the choice among four
    // operations, and, modulo 2, a coin toss.
    std::uniform_int_distribution<int> pick(0, 3);
    const std::vector<std::string> names = {"Root", "Body", "Wheel", "Trailer"};
    auto vec = [&] { return glm::vec3(unit(random), unit(random), unit(random)); };
    for (int i = 0; i < 2000; ++i) {
        GameObject& object = (*this)[names[static_cast<std::size_t>(pick(random))]];
        switch (pick(random)) {
        case 0: // a move or a turn; several may come before the next read
            // Writes go through both a local setter and SetRotation. The offset on the turn's axis
            // keeps its y between 1 and 3, so Turn never has to normalize a zero vector.
            if (pick(random) % 2)
                object.SetLocalPosition(vec() * 5.0f);
            else
                object.SetRotation(Turn(unit(random) * 180.0f, vec() + glm::vec3(0.0f, 2.0f, 0.0f)));
            break;
        case 1:
            // Each component stays between 0.5 and 2.5. A zero scale would give a matrix without
            // an inverse, and later operations place objects in world terms beneath scaled
            // parents.
            object.SetLocalScale(glm::vec3(1.5f) + vec());
            break;
        case 2: { // a re-parent, where it is allowed, keeping the world placement or not
            GameObject& parent = (*this)[names[static_cast<std::size_t>(pick(random))]];
            // A loop in the parent chain would send UncachedMatrix into endless recursion, so the
            // object itself and anything beneath it are skipped as parents.
            if (&parent != &object && !parent.IsChildOf(object))
                object.SetParent(&parent, pick(random) % 2 == 0);
            break;
        }
        default: {
            SCOPED_TRACE("operation " + std::to_string(i) + ", reading " + object.Name());
            // Computed afresh from whatever local values the object has now, so this also holds
            // after a re-parent that rewrote them to keep the world placement.
            const glm::mat4 expected = UncachedMatrix(object);
            const glm::mat4 actual = object.LocalToWorld();
            for (int column = 0; column < 4; ++column)
                ASSERT_TRUE(glm::all(glm::epsilonEqual(actual[column], expected[column], 1e-3f))) << column;
            // glm matrices are indexed by column, and column 3 holds the translation.
            ASSERT_TRUE(Near(object.Position(), glm::vec3(expected[3])));
            ASSERT_TRUE(Near(object.Forward(), UncachedRotation(object) * kForward));
        }
        }
    }
}

TEST_F(TransformCacheTest, WorldVersionChangesExactlyWhenTheObjectOrAnAncestorIsPlacedOrReparented) {
    using Changed = std::vector<std::string>;
    struct Case {
        const char* name;
        std::function<void()> act;
        Changed changed; // by name, in name order
    };
    // The cases run in order on one hierarchy and build on each other. The wheel moves under the
    // trailer and the body then becomes a root, so later moves of the root no longer reach the
    // body, while the trailer still carries the wheel along. Reordering the rows would change the
    // expected names.
    const std::vector<Case> cases = {
        {"moving the root moves everything",
         [&] {
             (*this)["Root"].SetLocalPosition({0, 1, 0});
         },
         {"Body", "Root", "Trailer", "Wheel"}},
        {"turning the body moves its wheel",
         [&] { (*this)["Body"].SetRotation(Turn(30, kUp)); },
         {"Body", "Wheel"}},
        {"scaling the trailer moves it alone",
         [&] { (*this)["Trailer"].SetLocalScale(glm::vec3(2)); },
         {"Trailer"}},
        {"placing the wheel in the world",
         [&] {
             (*this)["Wheel"].SetPosition({3, 0, 0});
         },
         {"Wheel"}},
        {"a move back to the same place still counts",
         [&] {
             (*this)["Wheel"].SetPosition({3, 0, 0});
         },
         {"Wheel"}},
        {"re-parenting, even keeping the world placement",
         [&] { (*this)["Wheel"].SetParent(&(*this)["Trailer"]); },
         {"Wheel"}},
        {"re-parenting the body takes nothing else along",
         [&] { (*this)["Body"].SetParent(nullptr, false); },
         {"Body"}},
        {"several moves before a look are seen as one change",
         [&] {
             (*this)["Root"].SetLocalPosition({1, 0, 0});
             (*this)["Root"].SetLocalPosition({2, 0, 0});
             (*this)["Trailer"].SetLocalRotation(Turn(10, kRight));
         },
         {"Root", "Trailer", "Wheel"}},
        {"what does not place changes nothing",
         [&] {
             (*this)["Trailer"].SetSiblingIndex(0);
             (*this)["Root"].SetActive(false);
             (*this)["Root"].SetActive(true);
             (*this)["Body"].SetName("Chassis");
             (*this)["Body"].SetParent(nullptr); // already a root
             (void)(*this)["Wheel"].Position();
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, so changes made by earlier cases do not count.
        const auto before = Versions();
        c.act();
        const auto after = Versions();
        Changed changed;
        // The map iterates in name order, which gives the order ElementsAreArray insists on.
        // Versions are compared for difference only, not for size.
        for (const auto& [name, version] : after)
            if (version != before.at(name)) changed.push_back(name);
        EXPECT_THAT(changed, ElementsAreArray(c.changed));
    }
}

TEST_F(TransformCacheTest, AVersionRecordedAfterOwnWriteShowsOnlyWhatOthersMovedSince) {
    // As the physics system does: copy a body's pose to its object, record the version, and at
    // the next step tell a teleport from its own write.
    GameObject& wheel = (*this)["Wheel"];
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        bool moved;
    };
    // The re-parenting case must stay last: it leaves the wheel under the trailer, and moving the
    // trailer would then move the wheel as well.
    const std::vector<Case> cases = {
        {"nothing happened", [] {}, false},
        {"the wheel read its own placement", [&] { (void)wheel.Rotation(); }, false},
        {"an ancestor moved just after the write",
         [&] {
             (*this)["Root"].SetLocalPosition({0, 0, 9});
         },
         true},
        {"game code teleported the wheel",
         [&] {
             wheel.SetPosition({0, 5, 0});
         },
         true},
        {"a sibling subtree moved",
         [&] {
             (*this)["Trailer"].SetLocalPosition({4, 0, 0});
         },
         false},
        {"the wheel went to another parent", [&] { wheel.SetParent(&(*this)["Trailer"]); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both setters work in world terms, so each case starts from the same pose wherever the
        // previous one left the ancestors.
        wheel.SetPosition({1, 0, 0});
        wheel.SetRotation(Turn(45, kRight));
        // Recorded after both writes; taken any earlier, the test's own write would look like
        // somebody else's move.
        const uint64_t recorded = wheel.WorldVersion();
        c.meanwhile();
        EXPECT_EQ(wheel.WorldVersion() != recorded, c.moved);
    }
}

} // namespace
} // namespace rl
