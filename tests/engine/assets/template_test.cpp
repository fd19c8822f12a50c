// Templates from designer data: a load builds the whole hierarchy once (nested templates
// included), and each instance is a full copy whose references point into that copy.

#include "engine/assets/template.h"
#include "engine/scene/world.h"
#include "tests/engine/assets/content_test_types.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <utility>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Loads templates from content files, puts copies of them in a world's scene, and checks names,
// placement, field values and above all the addresses that references point at. Tests of the car
// go through the fixture: Load reads a template, Instantiate puts a copy in TestScene(), and
// CarParts collects pointers to its parts, so that copies can be compared with each other and with
// the prototype. Two tests make a Content of their own, one for a scene with errors and one for a
// copy made inside another copy, which g_copyWhenMade sets off.
GameObject& Child(const GameObject& parent, const std::string& name) {
    // Only direct children are searched, and the first match wins if two share a name.
    for (std::size_t i = 0; i < parent.ChildCount(); ++i)
        if (parent.Child(i).Name() == name) return parent.Child(i);
    // There is no object to return a reference to, so a missing child ends the test here, with its
    // name in the message.
    throw std::runtime_error("no child named " + name);
}

// Keeps the order of the children, so an ElementsAre on the result checks order and number as well
// as names.
std::vector<std::string> ChildNames(const GameObject& parent) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < parent.ChildCount(); ++i)
        names.push_back(parent.Child(i).Name());
    return names;
}

// The car's parts as one clone (or the prototype) has them.
struct CarParts {
    // Child throws if the car lacks one of the named parts, so a CarParts that exists has a body
    // and both wheels.
    explicit CarParts(const GameObject& car)
        : root(&car)
        , motor(car.GetComponent<Motor>())
        , dashboard(car.GetComponent<Dashboard>())
        , fuel(Child(car, "Body").GetComponent<Gauge>())
        , frontWheel(&Child(car, "FrontWheel"))
        , rearWheel(&Child(car, "RearWheel")) {}

    // These pointers own nothing: they are good only while the car they were taken from exists.
    const GameObject* root;
    Motor* motor;
    Dashboard* dashboard;
    // The gauge on the Body child, not one on the car's root.
    Gauge* fuel;
    GameObject* frontWheel;
    GameObject* rearWheel;
};

class TemplateTest : public ContentTest {
protected:
    Template& Load(const char* path) {
        std::vector<ContentError> errors;
        Template* loaded = content.LoadTemplate(path, errors);
        // A non-fatal check, so the errors are printed before the throw below ends the test.
        // ASSERT_THAT cannot be used here, because it returns nothing from a function that must
        // return a value.
        EXPECT_THAT(errors, IsEmpty());
        if (!loaded) throw std::runtime_error("not loaded");
        return *loaded;
    }

    Tuning& LoadTuning(const char* path) {
        std::vector<ContentError> errors;
        // The cast gives null both when nothing was loaded and when the asset is of another type;
        // either way the test ends with the throw below.
        auto* tuning = dynamic_cast<Tuning*>(content.LoadAsset(path, errors));
        EXPECT_THAT(errors, IsEmpty());
        if (!tuning) throw std::runtime_error("not loaded");
        return *tuning;
    }

    // The default rotation is the identity, with w first. Without a parent the copy becomes a root
    // of TestScene(). Calling this again does not build the template again, since Load answers the
    // one already there.
    GameObject& Instantiate(glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0),
                            GameObject* parent = nullptr) {
        return Load("templates/car.json").Instantiate(world, TestScene(), {position, rotation, parent});
    }
};

TEST_F(TemplateTest, ASecondLoadAnswersTheSameTemplate) {
    // Addresses are compared because equal contents would not show that the template was built
    // only once.
    EXPECT_EQ(&Load("templates/car.json"), &Load("templates/car.json"));
    EXPECT_EQ(&Load("templates/wheel.json"), &Load("templates/wheel.json")); // loaded with the car
}

TEST_F(TemplateTest, ACloneHasThePlacementAskedForAndTheTemplatesHierarchy) {
    const glm::quat turned = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    GameObject& car = Instantiate({10, 0, -4}, turned);
    EXPECT_EQ(car.Name(), "Car");
    EXPECT_EQ(car.LocalPosition(), glm::vec3(10, 0, -4));
    // The dot product of two unit quaternions is 1 when they are equal; the tolerance allows for
    // float rounding.
    EXPECT_NEAR(glm::dot(car.LocalRotation(), turned), 1.0f, 1e-6f);
    // The placement passed to Instantiate has a position, a rotation and a parent but no scale, so
    // this value can come only from the template.
    EXPECT_EQ(car.LocalScale(), glm::vec3(2, 2, 2)); // the template's own
    EXPECT_THAT(ChildNames(car), ElementsAre("Body", "FrontWheel", "RearWheel", "Hitch"));
    // Nested templates with the placement and activity the car gives them, and their own children.
    EXPECT_EQ(Child(car, "FrontWheel").LocalPosition(), glm::vec3(0, 0, 1.5f));
    EXPECT_THAT(ChildNames(Child(car, "FrontWheel")), ElementsAre("Hub"));
    EXPECT_EQ(Child(Child(car, "FrontWheel"), "Hub").LocalPosition(), glm::vec3(0, 0, 0.1f));
    EXPECT_TRUE(Child(car, "FrontWheel").ActiveSelf());
    // The two wheels differ in this flag, so a copy that made all children active, or none, would
    // fail here.
    EXPECT_FALSE(Child(car, "RearWheel").ActiveSelf());
    EXPECT_FALSE(Child(car, "Hitch").ActiveSelf());
    EXPECT_FALSE(Child(car, "Body").GetComponent<Gauge>()->Enabled());

    GameObject& parent = TestScene().CreateGameObject("Trailer");
    // The same template again, now below an object of the scene: the position asked for must come
    // back as the local one.
    GameObject& underParent = Instantiate({0, 1, 0}, glm::quat(1, 0, 0, 0), &parent);
    EXPECT_EQ(underParent.Parent(), &parent);
    EXPECT_EQ(underParent.LocalPosition(), glm::vec3(0, 1, 0));
}

TEST_F(TemplateTest, ACloneCopiesEveryField) {
    // Instantiate returns a reference to an object the scene holds, so the motor is still there
    // after this statement.
    const Motor& motor = *Instantiate({0, 0, 0}).GetComponent<Motor>();
    EXPECT_EQ(motor.gears, 6);
    // Too large for 32 bits, whose unsigned limit is 4294967295, so a copy through a narrower
    // integer would show.
    EXPECT_EQ(motor.torque, 9000000000);
    // 310.5 has an exact binary form, as has 3.25 below, so plain equality is enough; the tilt
    // further down comes from sines and cosines and needs a tolerance.
    EXPECT_EQ(motor.power, 310.5f);
    EXPECT_EQ(motor.ratio, 3.25);
    EXPECT_TRUE(motor.turbo);
    EXPECT_EQ(motor.label, "V6");
    EXPECT_EQ(motor.offset, glm::vec2(0.5f, -0.5f));
    EXPECT_EQ(motor.mount, glm::vec3(0, 0.4f, 1.2f));
    EXPECT_EQ(motor.weights, glm::vec4(0.3f, 0.3f, 0.2f, 0.2f));
    EXPECT_NEAR(glm::dot(motor.tilt, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))), 1.0f, 1e-6f);
    EXPECT_EQ(motor.paint, (Color{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
    EXPECT_EQ(motor.torqueCurve, Curve({{0, 100, 0, 0}, {6000, 420, 0.1f, -0.2f}}));
    EXPECT_EQ(motor.manual.path, "assets/tuning_base.json");
    EXPECT_EQ(motor.surface, Surface::Gravel);
    // Two flags joined have no enumerator of their own to compare with, so both sides are compared
    // as integers.
    EXPECT_EQ(static_cast<int>(motor.driven),
              static_cast<int>(Wheels::FrontLeft) | static_cast<int>(Wheels::FrontRight));
    EXPECT_THAT(motor.shifts, ElementsAre(2500, 5200, 6100));
}

TEST_F(TemplateTest, ReferencesPointIntoTheirOwnClone) {
    // Both copies exist before anything is compared, so a reference that the second copy
    // redirected in the first would be found.
    CarParts first(Instantiate({5, 0, 0}));
    CarParts second(Instantiate({-5, 0, 0}));
    CarParts prototype(Load("templates/car.json").PrototypeRoot());
    for (const CarParts* car : {&first, &second}) {
        const Dashboard& dashboard = *car->dashboard;
        EXPECT_EQ(dashboard.motor.Get(), car->motor);
        // The second needle is the dashboard itself, taken as a Gauge: a component may refer to
        // itself, and the copy must then refer to the copy.
        EXPECT_THAT(dashboard.needles, ElementsAre(RefTo<Gauge>(*car->fuel), RefTo<Gauge>(*car->dashboard)));
        EXPECT_EQ(dashboard.owner.Get(), car->frontWheel);
        // Fatal if it fails, because the lines below index the list.
        ASSERT_EQ(dashboard.couplings.size(), 2u);
        EXPECT_EQ(dashboard.couplings[0].label, "tow");
        EXPECT_EQ(dashboard.couplings[0].gauge.Get(), car->fuel);
        // A reference that is empty in the template stays empty in the copy.
        EXPECT_EQ(dashboard.couplings[1].gauge.Get(), nullptr);
        // Inside each nested wheel, its own references stay inside that wheel.
        for (GameObject* wheel : {car->frontWheel, car->rearWheel}) {
            GameObject& hub = Child(*wheel, "Hub");
            const Dashboard& hubDashboard = *hub.GetComponent<Dashboard>();
            EXPECT_THAT(hubDashboard.needles, ElementsAre(RefTo<Gauge>(*wheel->GetComponent<Gauge>())));
            EXPECT_EQ(hubDashboard.owner.Get(), &hub);
        }
    }
    // The loop above would also pass if both copies shared one set of parts; these three checks
    // rule that out, for the copies against each other and against the prototype.
    EXPECT_NE(first.motor, second.motor);
    EXPECT_NE(first.dashboard->motor.Get(), prototype.motor);
    EXPECT_NE(first.frontWheel->GetComponent<Gauge>(), second.frontWheel->GetComponent<Gauge>());
}

TEST_F(TemplateTest, AssetReferencesAreSharedByPath) {
    const Motor& first = *Instantiate({0, 0, 0}).GetComponent<Motor>();
    const Motor& second = *Instantiate({3, 0, 0}).GetComponent<Motor>();
    // Loaded by path after the copies were made, yet this must be the very object they refer to,
    // not a second one read from the same file.
    Tuning& sport = LoadTuning("assets/tuning_sport.json");
    Tuning& base = LoadTuning("assets/tuning_base.json");
    EXPECT_EQ(first.tuning.Get(), &sport);
    EXPECT_EQ(second.tuning.Get(), &sport);
    // The empty reference in the middle keeps its place; dropping it would move sport from the
    // third position to the second.
    EXPECT_THAT(first.tunings, ElementsAre(RefTo(base), Ref<Tuning>(), RefTo(sport)));
    // An asset's own reference to another asset leads to the same shared object as a load by path.
    EXPECT_EQ(sport.fallback.Get(), &base);
    EXPECT_EQ(sport.grip, 1.25f);
    EXPECT_EQ(sport.label, "sport");
}

TEST_F(TemplateTest, TheClonesResolverInjectsTheClone) {
    CarParts car(Instantiate({0, 0, 0}));
    EXPECT_EQ(car.dashboard->injected.Get(), car.motor);
    // The hub is two levels below the root, in a nested wheel, and still gets the motor on the
    // car's root.
    EXPECT_EQ(Child(*car.frontWheel, "Hub").GetComponent<Dashboard>()->injected.Get(), car.motor);
}

TEST_F(TemplateTest, ThePrototypeIsNeverWokenNorChanged) {
    Template& car = Load("templates/car.json");
    Instantiate({7, 0, 0});
    // Lets the world run once with the copy in it, so that changes made by waking or updating
    // would have happened before the prototype is looked at.
    world.Step(0.02);
    CarParts prototype(car.PrototypeRoot());
    // The template's own position, not the (7, 0, 0) given to the copy.
    EXPECT_EQ(prototype.root->LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(prototype.dashboard->motor.Get(), prototype.motor);
    // In a copy this field holds the car's motor; here it is still empty, as nothing was injected
    // into the prototype.
    EXPECT_EQ(prototype.dashboard->injected.Get(), nullptr);
    // The one root is the copy: the prototype is not among the scene's objects.
    EXPECT_EQ(TestScene().RootCount(), 1u);
}

TEST_F(TemplateTest, ASceneFileBuildsItsRootsWhenTheWorldLoadsIt) {
    // Registering only ties the name to a builder; the objects are made by LoadScene, which also
    // makes the scene the active one.
    world.RegisterScene("garage", content.SceneBuilderFor("scenes/garage.json"));
    world.LoadScene("garage");
    Scene& garage = *world.ActiveScene();
    ASSERT_EQ(garage.RootCount(), 3u);
    const GameObject& panel = garage.Root(0);
    const GameObject& lights = garage.Root(1);
    // References across roots point at this scene's objects.
    const Dashboard& dashboard = *panel.GetComponent<Dashboard>();
    // The panel is root 0 and the gauge is on root 1, so this reference points forward to a later
    // root.
    EXPECT_THAT(dashboard.needles, ElementsAre(RefTo<Gauge>(*lights.GetComponent<Gauge>())));
    EXPECT_EQ(dashboard.owner.Get(), &lights);
    // A root can be a nested template, woken with the scene.
    CarParts car(garage.Root(2));
    // The scene gives the nested car its own name and position in place of the template's "Car"
    // and (1, 2, 3).
    EXPECT_EQ(car.root->Name(), "Display Car");
    EXPECT_EQ(car.root->LocalPosition(), glm::vec3(0, 0, 5));
    EXPECT_EQ(car.dashboard->injected.Get(), car.motor);
}

TEST_F(TemplateTest, ABrokenSceneFileLeavesNoSceneBehind) {
    // Shares the fixture's world but reads from another folder.
    Content broken(world, FixturesFolder() / "broken");
    world.RegisterScene("broken", broken.SceneBuilderFor("bad_scene.json"));
    try {
        world.LoadScene("broken");
        // Without this line the test would pass unnoticed if LoadScene did not throw.
        ADD_FAILURE() << "the load should have thrown";
    } catch (const ContentLoadError& e) {
        // One error from each of two roots, in file order: the first error must not end the
        // reading.
        EXPECT_THAT(e.Errors(),
                    ElementsAre(ContentError{"bad_scene.json", "/scene/roots/0/components/0/fields/owner",
                                             "expected the id of an object or component in this file, "
                                             "found \"lights\", which nothing has"},
                                ContentError{"bad_scene.json", "/scene/roots/1/template",
                                             "expected a template file, found an asset file "
                                             "(ContentTest.Tuning)"}));
    }
    // The failed load must leave neither the scene nor an asset in the world.
    EXPECT_EQ(world.FindScene("broken"), nullptr);
    EXPECT_EQ(world.ActiveScene(), nullptr);
    EXPECT_EQ(world.FindAsset(TypeOf<Asset>()), nullptr);
}

// The template a CopyingGauge copies into the active scene when one is made; cleared by the copy.
const Template* g_copyWhenMade = nullptr;

// Makes a copy of a template from inside a copy that is half made: the first copy's objects and
// components from here on are made after the second copy is whole.
class CopyingGauge final : public Gauge {
public:
    CopyingGauge() {
        // The exchange clears the pointer before Instantiate runs. The inner copy makes a
        // CopyingGauge too, and with the pointer still set each one would start another copy
        // without end.
        if (const Template* copy = std::exchange(g_copyWhenMade, nullptr))
            copy->Instantiate(World::Current(), *World::Current().ActiveScene());
    }
};

TEST_F(TemplateTest, ACopyMadeWhileAnotherIsHalfMadeLeavesBothWhole) {
    // A static is initialised once per process, so the type is not defined a second time if the
    // test is repeated. The comma expression exists only to give it a value.
    static const bool defined = (DefineType<CopyingGauge>("ContentTest.CopyingGauge").Base<Gauge>(), true);
    (void)defined;
    TempDir folder;
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is loaded. Its references reach both sides of the interruption: "base", "arm" and
    // "post" name things made before the inner copy, while the dashboards that refer to them are
    // made after it.
    std::ofstream(folder.Path() / "post.json") << R"({"template": {
        "name": "Post", "id": "post", "components": [{"type": "ContentTest.Gauge", "id": "base"}],
        "children": [{
            "name": "Arm", "id": "arm",
            "components": [
                {"type": "ContentTest.CopyingGauge", "id": "copying"},
                {"type": "ContentTest.Dashboard",
                 "fields": {"needles": [{"ref": "base"}, {"ref": "copying"}], "owner": {"ref": "arm"}}}],
            "children": [{
                "name": "Tip",
                "components": [{"type": "ContentTest.Dashboard", "fields": {"owner": {"ref": "post"}}}]}]}]}})";
    Content posts(world, folder.Path());
    std::vector<ContentError> errors;
    const Template* post = posts.LoadTemplate("post.json", errors);
    ASSERT_THAT(errors, IsEmpty());
    ASSERT_NE(post, nullptr);

    // Set only after the load, because building the prototype makes a CopyingGauge as well.
    g_copyWhenMade = post;
    GameObject& first = post->Instantiate(world, TestScene());
    // Null shows that the constructor did run and take the pointer, so the inner copy was really
    // asked for.
    EXPECT_EQ(g_copyWhenMade, nullptr);
    ASSERT_EQ(TestScene().RootCount(), 2u);
    // The outer copy comes first although it is finished last: its root was in the scene before
    // the inner copy began.
    EXPECT_EQ(&TestScene().Root(0), &first);
    for (const GameObject* copy : {&TestScene().Root(0), &TestScene().Root(1)}) {
        ASSERT_THAT(ChildNames(*copy), ElementsAre("Arm"));
        const GameObject& arm = copy->Child(0);
        ASSERT_THAT(ChildNames(arm), ElementsAre("Tip"));
        const Dashboard& armDashboard = *arm.GetComponent<Dashboard>();
        // The arm's gauge is fetched by its exact type because the Dashboard beside it can be
        // taken as a Gauge too.
        EXPECT_THAT(armDashboard.needles, ElementsAre(RefTo(*copy->GetComponent<Gauge>()),
                                                      RefTo<Gauge>(*arm.GetComponent<CopyingGauge>())));
        EXPECT_EQ(armDashboard.owner.Get(), &arm);
        // From the tip back up two levels, to the root of its own copy and not of the other.
        EXPECT_EQ(arm.Child(0).GetComponent<Dashboard>()->owner.Get(), copy);
    }
}

} // namespace
} // namespace rl::test
