// Root containers and global resolution, and the scene containers they group.

#include "game/frame/children_dependency_container.h"
#include "game/frame/di.h"
#include "game/frame/fallback_dependency_container.h"
#include "game/frame/ignore_by_container.h"
#include "game/frame/list_dependency_container.h"
#include "game/frame/root_dependency_container.h"
#include "tests/game/frame/frame_test_types.h"
#include "tests/support/log_capture.h"
#include "tests/support/world_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rl::test {
namespace {

// A plain type, not a component, that can only be built with a Garage. No test registers it in a
// container, so it can be created through Di but not resolved.
struct Workshop {
    explicit Workshop(Ref<Garage> given)
        : garage(given) {}
    Ref<Garage> garage;
};

// BuildRoot and GlobalGarage work as a pair: each root offers a Garage with its own name, so the
// name that comes back tells which root answered.
class RootContainerTest : public WorldTest {
protected:
    RootContainerTest() {
        DefineFrameTestTypes();
        static const bool once = [] {
            // The parameter list is spelled out because C++ cannot list a constructor's parameters
            // at run time. It has to stay in step with Workshop's constructor.
            DefineType<Workshop>("Workshop").Constructor<Ref<Garage>>();
            return true;
        }();
        (void)once;
    }

    // A root whose composition holds one Garage of that name.
    GameObject& BuildRoot(const std::string& garageName) {
        return Build("Root " + garageName, [&](GameObject& root) {
            root.AddComponent<RootDependencyContainer>();
            // The name is captured by copy because compose is stored in the component and may run
            // or live on after the argument is gone. The outer lambda can capture by reference,
            // since it is used within the Build call.
            root.AddComponent<TestComposition>().compose = [garageName](ContainerBuilder& b) {
                b.Register(std::make_unique<Garage>(garageName));
            };
        });
    }

    static std::string GlobalGarage() {
        Ref<Garage> garage;
        // A failed lookup becomes "none", so tests can compare one string and never dereference an
        // empty Ref.
        return Di::TryResolveGlobally(garage) ? garage->name : "none";
    }

    LogCapture log;
};

// InstancesCount follows the active roots, not the ones built: it goes from 2 to 0 although both
// objects still exist. Switching game off lets startup answer, and switching it on again puts game
// back in front.
TEST_F(RootContainerTest, TheRootEnabledLastAnswersFirst) {
    GameObject& startup = BuildRoot("startup");
    GameObject& game = BuildRoot("game");
    EXPECT_EQ(RootDependencyContainer::InstancesCount(), 2);
    EXPECT_EQ(GlobalGarage(), "game");
    game.SetActive(false);
    EXPECT_EQ(GlobalGarage(), "startup");
    game.SetActive(true);
    EXPECT_EQ(GlobalGarage(), "game");
    startup.SetActive(false);
    game.SetActive(false);
    EXPECT_EQ(GlobalGarage(), "none");
    EXPECT_EQ(RootDependencyContainer::InstancesCount(), 0);
}

// With one root the only valid index is 0, so -1 and 1 are the nearest values on either side, each
// with its own message.
TEST_F(RootContainerTest, GetInstanceRefusesIndexesOutsideTheList) {
    BuildRoot("only");
    struct Case {
        int index;
        const char* message;
    };
    for (const Case& c :
         {Case{-1, "Index cannot be negative. (Parameter 'index')"},
          Case{1, "Index cannot be greater or equal to InstancesCount (1). (Parameter 'index')"}}) {
        // A try block is used instead of EXPECT_THROW because the message and the parameter name
        // are checked too. ADD_FAILURE does not leave the function, so the second case still runs
        // when the first one does not throw.
        try {
            RootDependencyContainer::GetInstance(c.index);
            ADD_FAILURE() << "expected an error for " << c.index;
        } catch (const ArgumentOutOfRangeError& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(e.ParamName(), "index");
        }
    }
    EXPECT_NO_THROW(RootDependencyContainer::GetInstance(0));
}

TEST_F(RootContainerTest, CreateResolvesConstructorDependenciesAcrossRoots) {
    BuildRoot("shared");
    std::unique_ptr<Workshop> workshop = Di::Create<Workshop>();
    ASSERT_TRUE(workshop->garage);
    EXPECT_EQ(workshop->garage->name, "shared");
    EXPECT_TRUE(Di::CanBeResolvedGloballySafe<Garage>());
    // Creating a Workshop does not register it: Di can build one from its constructor, yet no root
    // offers one.
    EXPECT_FALSE(Di::CanBeResolvedGloballySafe<Workshop>());
    try {
        Di::Create<IWheels>();
        FAIL() << "expected an error";
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "IWheels is abstract and thus cannot be instantiated.");
    }
}

// The root's own object counts among its children's, so Marker is the one object kept. The two
// Wheels are left out for different reasons, one by the ignore component and one by being
// inactive, and the nested container is not offered as an object.
TEST_F(RootContainerTest, ChildrenContainersSkipIgnoredObjectsAndOtherContainers) {
    GameObject& root = Build("Root", [](GameObject& object) {
        object.AddComponent<RootDependencyContainer>();
        object.AddComponent<ChildrenDependencyContainer>();
        Scene& scene = object.GetScene();
        object.AddComponent<Marker>().label = "kept";
        GameObject& ignored = scene.CreateGameObject("Ignored", &object);
        ignored.AddComponent<IgnoreByContainer>();
        ignored.AddComponent<Wheels>();
        scene.CreateGameObject("Nested container", &object).AddComponent<ListDependencyContainer>();
        GameObject& inactive = scene.CreateGameObject("Inactive", &object);
        inactive.SetActive(false);
        inactive.AddComponent<Wheels>();
    });
    std::vector<std::string> names;
    ObjectSet registered = Di::GetAllRegisteredObjects();
    for (const AnyRef& object : registered.Items())
        names.push_back(DisplayText(object));
    EXPECT_THAT(names, ::testing::ElementsAre("Root (Marker)"));
    Ref<IWheels> wheels;
    // Both skipped Wheels would satisfy IWheels, so this checks that lookup by interface leaves
    // them out as well as the listing does.
    EXPECT_FALSE(Di::TryResolveGlobally(wheels));
    (void)root;
}

// The fallback is asked directly, without a root container. A Wheels is present the whole time, so
// the refusal of IWheels comes from the requested type and not from an empty scene.
TEST_F(RootContainerTest, FallbackFindsSceneObjectsButNeverInterfaces) {
    FallbackDependencyContainer* fallback = nullptr;
    Build("Fallback",
          [&](GameObject& object) { fallback = &object.AddComponent<FallbackDependencyContainer>(); });
    Build("Wheels", [](GameObject& object) { object.AddComponent<Wheels>().label = "found"; });
    AnyRef found;
    EXPECT_FALSE(fallback->TryResolve(TypeOf<IWheels>(), found));
    EXPECT_FALSE(fallback->CanBeResolvedSafe(TypeOf<Garage>()));
    ASSERT_TRUE(fallback->TryResolve(TypeOf<Wheels>(), found));
    EXPECT_EQ(found.As<Wheels>()->label, "found");
}

TEST_F(RootContainerTest, FallbackSkipsIgnoredObjectsAndLooksAgainOnceWhatItFoundIsGone) {
    Build("Root", [](GameObject& object) {
        object.AddComponent<RootDependencyContainer>();
        object.AddComponent<FallbackDependencyContainer>();
    });
    // Built before Old, so a search that ignored the marker component and took the first match in
    // creation order would return "ignored".
    Build("Ignored", [](GameObject& object) {
        object.AddComponent<IgnoreByContainer>();
        object.AddComponent<Wheels>().label = "ignored";
    });
    GameObject& old = Build("Old", [](GameObject& object) { object.AddComponent<Wheels>().label = "old"; });
    // The lambda separates two failures: "none" when nothing resolves, and "destroyed" when the
    // lookup claims success but hands back a reference to an object that is gone.
    auto globalWheels = [] {
        Ref<Wheels> wheels;
        if (!Di::TryResolveGlobally(wheels)) return std::string("none");
        return wheels ? wheels->label : std::string("destroyed");
    };
    // This first lookup matters beyond its result, as it gives the root and the fallback something
    // to remember before Old is destroyed.
    EXPECT_EQ(globalWheels(), "old");
    world.Destroy(old);
    world.Step(0.02);
    Build("New", [](GameObject& object) { object.AddComponent<Wheels>().label = "new"; });
    EXPECT_EQ(globalWheels(), "new") << "both the root and the fallback remembered the old one";
}

TEST_F(RootContainerTest, ListEntriesThatAreMissingOrWholeObjectsAreLoggedAndSkipped) {
    ListDependencyContainer* list = nullptr;
    GameObject& holder = Build("Holder", [&](GameObject& object) {
        object.AddComponent<RootDependencyContainer>();
        list = &object.AddComponent<ListDependencyContainer>();
    });
    Marker& gone = Build("Gone", [](GameObject&) {}).AddComponent<Marker>();
    Wheels& kept = Build("Kept", [](GameObject&) {}).AddComponent<Wheels>();
    // The order of the three calls fixes the indexes in the log messages: gone is 0, holder is 1
    // and kept is 2.
    list->Add(&gone);
    list->Add(&holder);
    list->Add(&kept);
    // The entry turns null in place and the later ones do not shift, so holder is still reported
    // at index 1. The step lets the destruction take effect before the list is read.
    world.Destroy(gone);
    world.Step(0.02);
    // A null passed in is refused at once with an exception, while an entry that becomes null
    // later is only logged and skipped.
    EXPECT_THROW(list->Add(nullptr), ArgumentNullError);

    ObjectSet objects;
    list->GetAllRegisteredObjects(objects);
    // The fatal assertion protects the access to the first item on the next line.
    ASSERT_EQ(objects.Count(), 1u);
    EXPECT_EQ(objects.Items()[0].As<Wheels>().Get(), &kept);
    EXPECT_TRUE(log.Contains("error: [Holder (ListDependencyContainer)] Dependency at index 0 is null."));
    EXPECT_TRUE(
        log.Contains("warning: [Holder (ListDependencyContainer)] Dependency at index 1 is the scene object "
                     "'Holder'"));
}

} // namespace
} // namespace rl::test
