// Scene objects: reparenting with world placement kept, sibling order, component queries by class
// and by interface, and the one-per-object rule.

#include "engine/core/errors.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "tests/support/world_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <vector>

namespace rl {
namespace {

using ::testing::ElementsAreArray;

// Builds small trees of game objects in a test world, changes them, and compares placements,
// orders and query answers with fixed values or with ones read before the change. The component
// types are registered once, from the fixture's SetUp, before a test adds them. Parts carry a
// label, so a query's answer is checked by its text and not by its address. Tests that change the
// tree for a table of cases reload the scene "test" for each case, so objects of an earlier case
// must not be used again.
class IGrip {
public:
    virtual ~IGrip() = default;
    virtual std::string GripLabel() const = 0;
};

class Part : public Component {
public:
    // Tells parts apart in the results: the two wheels of the query car differ in nothing else
    // that a test reads.
    std::string label;
};

class Wheel final : public Part {};

// The interface is the second base, so reaching it moves the pointer.
class Tyre final : public Part, public IGrip {
public:
    std::string GripLabel() const override { return label; }
};

// Registered below as unique per object. It has no label, so the fixture's Add does not compile
// for it and tests call AddComponent directly.
class Engine final : public Component {};

// SetUp calls this before each test, but the static's initializer runs on the first call only, so
// the types are registered once per process. IGrip and Part come before the types that name them
// as interface or base.
void DefineHierarchyTestTypes() {
    static const bool once = [] {
        DefineInterface<IGrip>("HierarchyTest.IGrip");
        DefineType<Part>("HierarchyTest.Part").Base<Component>();
        DefineType<Wheel>("HierarchyTest.Wheel").Base<Part>();
        DefineType<Tyre>("HierarchyTest.Tyre").Base<Part>().Implements<IGrip>();
        DefineType<Engine>("HierarchyTest.Engine").Base<Component>().UniquePerObject();
        return true;
    }();
    (void)once;
}

class HierarchyTest : public test::WorldTest {
protected:
    void SetUp() override { DefineHierarchyTestTypes(); }

    // Makes the object in the test scene whatever scene the parent is in; the test with a parent
    // from another scene relies on that.
    GameObject& Object(const std::string& name, GameObject* parent = nullptr) {
        return TestScene().CreateGameObject(name, parent);
    }

    template <class T>
    static void Add(GameObject& object, const std::string& label) {
        object.AddComponent<T>().label = label;
    }
};

// [SECTION] Placement

struct Placement {
    glm::vec3 position{0.0f};
    // glm's constructor takes w first, so this is the identity rotation and not a half turn about
    // x.
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float scale = 1.0f;
};

// Sets local values: under a parent, the world placement that results depends on the parent's
// placement too.
void Place(GameObject& object, const Placement& p) {
    object.SetLocalPosition(p.position);
    object.SetLocalRotation(p.rotation);
    object.SetLocalScale(glm::vec3(p.scale));
}

void ExpectNear(glm::vec3 actual, glm::vec3 expected, const char* what) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " [" << i << "]";
}

// A quaternion and its negation are the same rotation, and their dot product is 1 or -1. The
// absolute value accepts both signs, so a reparenting that flips the sign still passes.
void ExpectSameRotation(glm::quat actual, glm::quat expected) {
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f) << "rotation";
}

// angleAxis needs an axis of unit length; {1, 1, 0} has length 1.41, so the axis is normalized
// first.
glm::quat Turn(float degrees, glm::vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

TEST_F(HierarchyTest, SetParentKeepsWorldPlacement) {
    const Placement translated{{10.0f, 0.0f, 0.0f}};
    const Placement rotated{{0.0f, 5.0f, 0.0f}, Turn(90.0f, {0, 1, 0})};
    // One scale for all three axes: an uneven scale under a rotation can shear the child, and a
    // position, a rotation and a scale cannot express that.
    const Placement rotatedScaled{{3.0f, -2.0f, 7.0f}, Turn(30.0f, {1, 1, 0}), 2.0f};
    struct Case {
        const char* name;
        std::optional<Placement> from; // the child's old parent; none: a root
        std::optional<Placement> to;
    };
    const std::vector<Case> cases = {
        {"root to a translated parent", std::nullopt, translated},
        {"root to a rotated parent", std::nullopt, rotated},
        {"root to a rotated, scaled parent", std::nullopt, rotatedScaled},
        {"rotated, scaled parent to root", rotatedScaled, std::nullopt},
        {"rotated parent to a rotated, scaled one", rotated, rotatedScaled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the scene, so the objects named From, To and Child of the previous case are
        // gone before new ones are made.
        world.LoadScene("test");
        GameObject* from = c.from ? &Object("From") : nullptr;
        GameObject* to = c.to ? &Object("To") : nullptr;
        if (from) Place(*from, *c.from);
        if (to) Place(*to, *c.to);
        GameObject& child = Object("Child", from);
        Place(child, {{1.0f, 2.0f, 3.0f}, Turn(45.0f, {0, 0, 1}), 0.5f});
        // Copies of the world placement, taken while the child still hangs under its old parent.
        // They have to be read before SetParent, or the checks would compare the new placement
        // with itself.
        const glm::vec3 position = child.Position();
        const glm::quat rotation = child.Rotation();
        const glm::vec3 scale = child.LossyScale();

        child.SetParent(to);

        EXPECT_EQ(child.Parent(), to);
        ExpectNear(child.Position(), position, "position");
        ExpectSameRotation(child.Rotation(), rotation);
        ExpectNear(child.LossyScale(), scale, "scale");
        // Somewhere off the pivot, so that a wrong local rotation or scale shows too.
        const glm::vec4 probe(0.3f, -1.0f, 2.0f, 1.0f);
        // The expected point is scaled, turned, then moved. For a child that starts as a root, the
        // probe (0.3, -1, 2) scales to (0.15, -0.5, 1), turns 45 degrees about z to about (0.46,
        // -0.25, 1) and lands at about (1.46, 1.75, 4).
        ExpectNear(glm::vec3(child.LocalToWorld() * probe), position + rotation * (scale * glm::vec3(probe)),
                   "a point of the child");
    }
}

TEST_F(HierarchyTest, SetParentWithoutKeepingWorldPlacementKeepsLocalPlacement) {
    GameObject& parent = Object("Parent");
    Place(parent, {{0.0f, 5.0f, 0.0f}, Turn(90.0f, {0, 1, 0}), 2.0f});
    GameObject& child = Object("Child");
    child.SetLocalPosition({1.0f, 0.0f, 0.0f});

    child.SetParent(&parent, false);

    ExpectNear(child.LocalPosition(), {1.0f, 0.0f, 0.0f}, "local position");
    // The parent's scale of 2 makes (1, 0, 0) into (2, 0, 0), its turn of 90 degrees about y makes
    // that (0, 0, -2), and its position adds 5 in y.
    ExpectNear(child.Position(), {0.0f, 5.0f, -2.0f}, "world position");
}

TEST_F(HierarchyTest, SetSiblingIndexMovesOneSibling) {
    struct Case {
        const char* moved;
        // The place the object has after the move, counted with the object itself taken out first:
        // without A the row is B, C, D, and putting A at 2 gives B, C, A, D.
        std::size_t index;
        std::vector<std::string> order;
    };
    const std::vector<Case> cases = {
        {"A", 2, {"B", "C", "A", "D"}},
        {"D", 0, {"D", "A", "B", "C"}},
        {"B", 99, {"A", "C", "D", "B"}}, // past the end: last
        {"C", 2, {"A", "B", "C", "D"}},
    };
    // Roots are ordered by their scene and children by their parent, so every case runs once for
    // each.
    for (bool underParent : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(underParent ? "children: " : "roots: ") + c.moved + " to " +
                         std::to_string(c.index));
            world.LoadScene("test");
            GameObject* parent = underParent ? &Object("Parent") : nullptr;
            GameObject* moved = nullptr;
            for (const char* name : {"A", "B", "C", "D"}) {
                GameObject& made = Object(name, parent);
                // Every case names one of the four, so moved is set once this loop ends.
                if (made.Name() == c.moved) moved = &made;
            }
            moved->SetSiblingIndex(c.index);

            std::vector<std::string> order;
            std::size_t count = parent ? parent->ChildCount() : TestScene().RootCount();
            for (std::size_t i = 0; i < count; ++i)
                order.push_back(parent ? parent->Child(i).Name() : TestScene().Root(i).Name());
            EXPECT_THAT(order, ElementsAreArray(c.order));
            // The index the object reports must agree with the list just read: for B moved to 99
            // that is 3, not 99.
            EXPECT_EQ(order.at(moved->SiblingIndex()), c.moved);
        }
    }
}

// A move under itself, its child or its grandchild would close a loop with no root above it. Each
// refusal must leave all three links as they were, which also lets the next target start from the
// same tree.
TEST_F(HierarchyTest, SetParentRefusesToMoveUnderItsOwnSubtree) {
    GameObject& car = Object("Car");
    GameObject& axle = Object("Axle", &car);
    GameObject& hub = Object("Hub", &axle);
    for (GameObject* target : {&car, &axle, &hub}) {
        SCOPED_TRACE(target->Name());
        EXPECT_THROW(car.SetParent(target), InvalidOperationError);
        EXPECT_EQ(car.Parent(), nullptr);
        EXPECT_EQ(axle.Parent(), &car);
        EXPECT_EQ(hub.Parent(), &axle);
        EXPECT_EQ(TestScene().RootCount(), 1u);
    }
}

TEST_F(HierarchyTest, AParentMustBelongToTheSceneTheObjectIsMadeIn) {
    GameObject& keeper = Object("Keeper");
    // Moves Keeper out of the test scene, so the parent passed below lives in a different scene
    // from the one asked to make the child.
    world.DontDestroyOnLoad(keeper);
    try {
        Object("Stray", &keeper);
        FAIL() << "expected an ArgumentError";
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "CreateGameObject: the parent 'Keeper' belongs to another scene.");
    }
    // Zero shows two things: Keeper has left this scene, and the refused Stray was not left behind
    // as a root.
    EXPECT_EQ(TestScene().RootCount(), 0u);
    EXPECT_EQ(keeper.ChildCount(), 0u);
}

// [SECTION] Queries

// Car: Part "car-body"
//   FrontAxle (inactive): Wheel "front-wheel", Tyre "front-tyre"
//   RearAxle: Wheel "rear-wheel"
//     RearHub: Tyre "rear-tyre"
class QueryTest : public HierarchyTest {
protected:
    void SetUp() override {
        HierarchyTest::SetUp();
        // The builder works on its argument, since the member car is set only when Build returns.
        // The axles are made front first, and the depth-first cases depend on that order.
        car = &Build("Car", [this](GameObject& o) {
            Add<Part>(o, "car-body");
            frontAxle = &Object("FrontAxle", &o);
            frontAxle->SetActive(false);
            Add<Wheel>(*frontAxle, "front-wheel");
            Add<Tyre>(*frontAxle, "front-tyre");
            rearAxle = &Object("RearAxle", &o);
            Add<Wheel>(*rearAxle, "rear-wheel");
            rearHub = &Object("RearHub", rearAxle);
            Add<Tyre>(*rearHub, "rear-tyre");
        });
    }

    // Turns a query's answer into text, with "none" for null. IGrip is not a Part and has no label
    // member, so the two kinds need separate branches, and if constexpr keeps the wrong one from
    // being compiled.
    template <class T>
    static std::string LabelOf(const T* found) {
        if (!found) return "none";
        if constexpr (std::is_same_v<T, IGrip>)
            return found->GripLabel(); // a virtual call through the adjusted pointer
        else
            return found->label;
    }

    GameObject* car = nullptr;
    GameObject* frontAxle = nullptr;
    GameObject* rearAxle = nullptr;
    GameObject* rearHub = nullptr;
};

TEST_F(QueryTest, GetComponentFindsByBaseClassAndInterface) {
    struct Case {
        const char* query;
        std::function<std::string()> run;
        std::string expected;
    };
    // The lambdas run in the loop below, on the tree SetUp built. For the front axle, the search
    // in parents skips the inactive axle and goes on to the car, which has a Part but no Wheel,
    // hence "none".
    const std::vector<Case> cases = {
        {"own Part", [&] { return LabelOf(car->GetComponent<Part>()); }, "car-body"},
        {"own Wheel: none on the body", [&] { return LabelOf(car->GetComponent<Wheel>()); }, "none"},
        {"own IGrip", [&] { return LabelOf(rearHub->GetComponent<IGrip>()); }, "rear-tyre"},
        {"own Part by base class", [&] { return LabelOf(rearHub->GetComponent<Part>()); }, "rear-tyre"},
        {"Wheel in children skips the inactive axle",
         [&] { return LabelOf(car->GetComponentInChildren<Wheel>()); }, "rear-wheel"},
        {"Wheel in children, inactive included, depth first",
         [&] { return LabelOf(car->GetComponentInChildren<Wheel>(true)); }, "front-wheel"},
        {"IGrip in children", [&] { return LabelOf(car->GetComponentInChildren<IGrip>()); }, "rear-tyre"},
        {"IGrip in children, inactive included",
         [&] { return LabelOf(car->GetComponentInChildren<IGrip>(true)); }, "front-tyre"},
        {"in children of an inactive object: none",
         [&] { return LabelOf(frontAxle->GetComponentInChildren<Wheel>()); }, "none"},
        {"Wheel in parent, nearest first", [&] { return LabelOf(rearHub->GetComponentInParent<Wheel>()); },
         "rear-wheel"},
        {"Part in parent starts at the object itself",
         [&] { return LabelOf(rearHub->GetComponentInParent<Part>()); }, "rear-tyre"},
        {"IGrip in parent", [&] { return LabelOf(rearHub->GetComponentInParent<IGrip>()); }, "rear-tyre"},
        {"in parent skips the inactive object",
         [&] { return LabelOf(frontAxle->GetComponentInParent<Wheel>()); }, "none"},
        {"in parent, inactive included",
         [&] { return LabelOf(frontAxle->GetComponentInParent<Wheel>(true)); }, "front-wheel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(c.run(), c.expected);
    }
}

TEST_F(QueryTest, FindObjectsOfTypeSkipsInactiveObjects) {
    struct Case {
        TypeId type;
        std::vector<std::string> expected;
    };
    // Both components of the inactive front axle are missing from every list, and no Engine was
    // ever added, so that list is empty. The order is checked as well.
    const std::vector<Case> cases = {
        {TypeOf<Part>(), {"car-body", "rear-wheel", "rear-tyre"}},
        {TypeOf<Wheel>(), {"rear-wheel"}},
        {TypeOf<IGrip>(), {"rear-tyre"}},
        {TypeOf<Engine>(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type->name);
        std::vector<Component*> found;
        world.FindObjectsOfType(c.type, found);
        std::vector<std::string> labels;
        // The query yields plain Component pointers; the cast to a reference throws if a result is
        // not a Part, so a wrong hit fails the test instead of being read as one.
        for (Component* component : found)
            labels.push_back(dynamic_cast<Part&>(*component).label);
        EXPECT_THAT(labels, ElementsAreArray(c.expected));
    }
}

// [SECTION] Adding components

TEST_F(HierarchyTest, AddComponentRefusesASecondUniqueComponentAndNonComponents) {
    GameObject& car = Object("Car");
    GameObject& trailer = Object("Trailer");
    car.AddComponent<Engine>();
    EXPECT_THROW(car.AddComponent<Engine>(), InvalidOperationError);
    // The refused second Engine must not stay on the object: the count is still 1, and with the
    // Wheel added below it becomes 2.
    EXPECT_EQ(car.ComponentCount(), 1u);
    EXPECT_NO_THROW(trailer.AddComponent<Engine>()) << "one per object, not one per scene";
    EXPECT_NO_THROW(car.AddComponent<Wheel>());
    // A game object is a registered type but not a component, and IGrip is only an interface that
    // a component may have; both are refused without touching the component list.
    EXPECT_THROW(car.AddComponent(TypeOf<GameObject>()), ArgumentError);
    EXPECT_THROW(car.AddComponent(TypeOf<IGrip>()), ArgumentError);
    EXPECT_EQ(car.ComponentCount(), 2u);
}

} // namespace
} // namespace rl
