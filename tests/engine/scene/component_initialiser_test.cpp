// AddComponent's initialiser: it sets fields after the constructor and before Awake and OnEnable,
// wherever the component is added; one that throws leaves no component behind; and what it does
// itself (adding components, loading a scene, quitting) cannot reach a half-set component or free
// the object under it.

#include "engine/core/errors.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "tests/support/notes.h"
#include "tests/support/world_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Writes its mass into each note, so a trace tells not only that a callback ran but whether the
// initialiser had run before it: 1 is the constructor's value, 3 the one SetMassTo3 leaves.
class Body final : public Component {
public:
    int mass = 1;

protected:
    void Awake() override { Note("Awake mass=" + std::to_string(mass)); }
    void OnEnable() override { Note("OnEnable mass=" + std::to_string(mass)); }
};

// Runs the test's work in its Update, during a frame.
class Driver final : public Component {
public:
    // Receives the driver itself, for work that needs its object or world.
    std::function<void(Driver&)> onUpdate;

protected:
    void Update() override {
        // The work is moved out and the field emptied before the call, so it runs in one frame
        // only, and it may set a new onUpdate without overwriting the function being executed.
        if (auto work = std::exchange(onUpdate, nullptr)) work(*this);
    }
};

// Says in its Awake whether a Body on its object can be found.
class Watcher final : public Component {
protected:
    void Awake() override { Note(GetComponent<Body>() ? "Watcher found a Body" : "Watcher found no Body"); }
};

// Has no behaviour of its own; what matters is that the fixture registers it as unique per object.
class Engine final : public Component {};

// Notes the mass before changing it, so "init mass=1" shows that the constructor had finished and
// that nothing had set the field earlier.
void SetMassTo3(Body& body) {
    Note("init mass=" + std::to_string(body.mass));
    body.mass = 3;
}

class ComponentInitialiserTest : public WorldTest {
protected:
    ComponentInitialiserTest() {
        // Types are registered once per process, although the fixture is constructed for each
        // test.
        static const bool once = [] {
            DefineType<Body>("ComponentInitialiserTest.Body").Base<Component>();
            DefineType<Driver>("ComponentInitialiserTest.Driver").Base<Component>();
            DefineType<Watcher>("ComponentInitialiserTest.Watcher").Base<Component>();
            // UniquePerObject makes a second Engine on one object an error, which the
            // nested-initialiser test relies on.
            DefineType<Engine>("ComponentInitialiserTest.Engine").Base<Component>().UniquePerObject();
            return true;
        }();
        (void)once;
        // Clears whatever the set-up noted, so each trace begins with the test's own work.
        TakeNotes();
    }

    // Runs `work` from an Update inside the next frame.
    void DuringAFrame(std::function<void()> work) {
        // Each call makes a new driver object. The wrapper drops the Driver argument, which this
        // work has no use for.
        TestScene().CreateGameObject("driver").AddComponent<Driver>().onUpdate = [work](Driver&) { work(); };
        world.Step(1.0 / 60.0);
    }
};

// Each case adds a Body in another way and compares the full trace. The initialiser's note comes
// first in all of them; what differs is how long Awake and OnEnable are put off.
TEST_F(ComponentInitialiserTest, InitialiserSetsFieldsBeforeAwakeAndOnEnableWhereverTheComponentIsAdded) {
    // The trace of a component woken within AddComponent itself, with nothing between the
    // initialiser and Awake.
    const std::vector<std::string> woken = {"init mass=1", "Awake mass=3", "OnEnable mass=3"};
    struct Case {
        const char* name;
        std::function<void()> add;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"on an active object of a loaded scene, woken at once",
         [this] { TestScene().CreateGameObject("a").AddComponent<Body>(SetMassTo3); }, woken},
        {"by type, with a lambda",
         [this] {
             // The overload by type hands over a plain Component, so the lambda casts back to
             // Body; a cast to a reference throws if the object made were of another type.
             TestScene().CreateGameObject("a").AddComponent(
                 TypeOf<Body>(), [](Component& made) { SetMassTo3(dynamic_cast<Body&>(made)); });
         },
         woken},
        {"by type, with a std::function",
         [this] {
             // Passed as a named, const std::function, to cover a callable that is neither a
             // temporary nor a lambda type.
             const std::function<void(Component&)> init = [](Component& made) {
                 SetMassTo3(dynamic_cast<Body&>(made));
             };
             TestScene().CreateGameObject("a").AddComponent(TypeOf<Body>(), init);
         },
         woken},
        {"in a creation batch, woken when it ends",
         [this] {
             // "batch ends" is noted after the component was added but before its Awake: the
             // initialiser runs at once, while waking waits for the builder to return.
             Build("a", [](GameObject& object) {
                 object.AddComponent<Body>(SetMassTo3);
                 Note("batch ends");
             });
         },
         {"init mass=1", "batch ends", "Awake mass=3", "OnEnable mass=3"}},
        {"in a scene's builder",
         [this] {
             // A scene's builder behaves as a batch does, so "built" falls between the initialiser
             // and Awake.
             world.RegisterScene("garage", [](Scene& scene) {
                 scene.CreateGameObject("a").AddComponent<Body>(SetMassTo3);
                 Note("built");
             });
             world.LoadScene("garage");
         },
         {"init mass=1", "built", "Awake mass=3", "OnEnable mass=3"}},
        {"on an inactive object, woken when it becomes active",
         [this] {
             GameObject& object = TestScene().CreateGameObject("a");
             // Deactivated before the component is added, so there is nothing to wake it until
             // SetActive(true) below.
             object.SetActive(false);
             object.AddComponent<Body>(SetMassTo3);
             Note("activating");
             object.SetActive(true);
         },
         {"init mass=1", "activating", "Awake mass=3", "OnEnable mass=3"}},
        {"from an Update, during a frame",
         [this] {
             // This runs a whole frame, but Body has no per-frame callback, so Bodies from earlier
             // cases add nothing to the trace.
             DuringAFrame([this] { TestScene().CreateGameObject("a").AddComponent<Body>(SetMassTo3); });
         },
         woken},
        {"disabled by its initialiser: woken, not enabled",
         [this] {
             // The component is disabled before it has woken. Awake still runs, as it depends on
             // the object being active, while OnEnable is left out.
             TestScene().CreateGameObject("a").AddComponent<Body>([](Body& body) {
                 SetMassTo3(body);
                 body.SetEnabled(false);
             });
         },
         {"init mass=1", "Awake mass=3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.add();
        EXPECT_THAT(TakeNotes(), ElementsAreArray(c.expected));
    }
}

TEST_F(ComponentInitialiserTest, InitialiserThatThrowsLeavesNoComponentAndReachesTheCaller) {
    // Keeps the id rather than a pointer, because the component is freed once its initialiser
    // throws; an id can still be looked up afterwards.
    ObjectId made;
    // Stores the id before throwing, so the loop below can ask after exactly the component that
    // was dropped.
    auto throws = [&](Body& body) {
        made = body.Id();
        Note("init throws");
        throw std::runtime_error("no mass for this body");
    };
    struct Case {
        const char* name;
        // The object is returned so that one set of checks after the loop's frame serves all the
        // cases.
        std::function<GameObject&()> add; // answers the object it added to
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"outside a batch",
         [&]() -> GameObject& {
             GameObject& object = TestScene().CreateGameObject("a");
             EXPECT_THROW(object.AddComponent<Body>(throws), std::runtime_error);
             return object;
         },
         {"init throws"}},
        {"by type",
         [&]() -> GameObject& {
             GameObject& object = TestScene().CreateGameObject("a");
             EXPECT_THROW(
                 object.AddComponent(TypeOf<Body>(), [&](Component& c) { throws(dynamic_cast<Body&>(c)); }),
                 std::runtime_error);
             return object;
         },
         {"init throws"}},
        {"in a batch whose builder goes on: the batch wakes the rest",
         [&]() -> GameObject& {
             // The exception is caught inside the builder, so the batch itself ends normally. Its
             // Watcher wakes then and finds no Body, which shows that the failed one left no trace
             // on the object.
             return Build("a", [&](GameObject& object) {
                 object.AddComponent<Watcher>();
                 EXPECT_THROW(object.AddComponent<Body>(throws), std::runtime_error);
             });
         },
         {"init throws", "Watcher found no Body"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& object = c.add();
        // A frame is run before checking, so a callback still queued for the dropped component
        // would have had its chance to appear in the trace.
        world.Step(1.0 / 60.0);
        // Being absent from the object and being freed are checked separately: a component could
        // be detached and still be alive.
        EXPECT_FALSE(object.GetComponent<Body>());
        EXPECT_FALSE(object_table::IsAlive(made)) << "the component that was not added is freed";
        EXPECT_THAT(TakeNotes(), ElementsAreArray(c.expected)) << "no callback of the dropped component ran";
    }
}

TEST_F(ComponentInitialiserTest, ComponentIsHiddenFromQueriesUntilItsInitialiserReturns) {
    GameObject& object = TestScene().CreateGameObject("a");
    // The Watcher is added to an active object from within the initialiser, so it wakes there and
    // then, while the Body is half set. Its note therefore comes before "init mass=1".
    object.AddComponent<Body>([](Body& body) {
        body.GetGameObject().AddComponent<Watcher>();
        SetMassTo3(body);
    });
    EXPECT_THAT(TakeNotes(),
                ElementsAre("Watcher found no Body", "init mass=1", "Awake mass=3", "OnEnable mass=3"));
    // The Body was begun first but stands second: it joins the list only when its initialiser
    // returns, after the Watcher has taken index 0.
    EXPECT_EQ(&object.ComponentAt(1), object.GetComponent<Body>());

    // So a component an object carries at most once is checked again after its initialiser.
    GameObject& car = TestScene().CreateGameObject("car");
    Engine* inner = nullptr;
    // When the outer Engine is begun the car has none, and the inner one sees none either because
    // the outer is hidden. The inner is added in full, so the check after the outer's initialiser
    // finds it and throws, and the outer is dropped.
    EXPECT_THROW(car.AddComponent<Engine>(
                     [&](Engine& outer) { inner = &outer.GetGameObject().AddComponent<Engine>(); }),
                 InvalidOperationError);
    // Asserted rather than expected, since the next line reads index 0.
    ASSERT_EQ(car.ComponentCount(), 1u);
    EXPECT_EQ(&car.ComponentAt(0), inner);
}

TEST_F(ComponentInitialiserTest, SceneLoadOrQuitAskedForByAnInitialiserWaitsForTheEndOfTheFrame) {
    // An empty builder is enough, as the test looks only at which scene is active.
    world.RegisterScene("garage", [](Scene&) {});
    struct Case {
        const char* name;
        std::function<void()> ask;
        // Asked twice, before and after the frame, to pin down when the request takes effect.
        std::function<bool()> happened;
    };
    const std::vector<Case> cases = {
        {"a scene load", [&] { world.LoadScene("garage"); },
         [&] { return world.ActiveScene()->Name() == "garage"; }},
        {"a quit", [&] { world.Quit(); }, [&] { return world.HasQuit(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fetched anew for each case, because the load at the end of the loop replaces the scene.
        Scene& scene = TestScene();
        GameObject& object = scene.CreateGameObject("a");
        Body& body = object.AddComponent<Body>([&](Body& made) {
            // Asks before setting the mass, so the initialiser goes on writing to a component
            // whose scene has already been told to go.
            c.ask();
            SetMassTo3(made);
        });
        EXPECT_THAT(TakeNotes(), ElementsAre("init mass=1", "Awake mass=3", "OnEnable mass=3"));
        // The references returned by AddComponent and CreateGameObject still hold after the
        // request; carrying it out at once would have freed both objects.
        EXPECT_EQ(&body.GetGameObject(), &object);
        EXPECT_FALSE(c.happened());
        // The request was made outside a frame, where LoadScene otherwise acts at once, so it is
        // the end of this frame that carries it out.
        world.Step(1.0 / 60.0);
        EXPECT_TRUE(c.happened());
        // Puts the test scene back for the next case.
        world.LoadScene("test");
    }
}

} // namespace
} // namespace rl::test
