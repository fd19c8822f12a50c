// The component lifecycle as the world drives it: creation batches, starts, the phases of a frame,
// enabling and activation, destruction, scene replacement, exceptions, pause and quit. Every case
// reads the calls in the order the components saw them.

#include "engine/scene/asset.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "tests/support/log_capture.h"
#include "tests/support/world_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace rl {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

// Drives a world through frames, loads and quits, and checks the exact sequence of callbacks its
// components receive. Recorder components append each callback to one list shared by the whole
// process, then run a hook the test may have set for it, which is how a test acts from inside a
// phase. The fixture empties the list before a test, and TakeCalls hands it over and empties it
// again, so each check sees only what happened since the last one. Tests take the calls of their
// own preparation away before the part they check.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

void Note(std::string text) {
    Calls().push_back(std::move(text));
}

// Writes "<object name>.<Callback>" for every callback it gets, then runs the test's extra work
// for that callback, if any.
class Recorder : public Component {
public:
    int gear = 0; // state that must survive activation and scene loads
    // Keyed by the callback's name as Record receives it, so a hook for pausing needs
    // "OnApplicationPause(true)" in full. Hooks often capture locals of the test by reference and
    // must not run after those are gone.
    std::map<std::string, std::function<void(Recorder&)>, std::less<>> on;

protected:
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
    void OnApplicationPause(bool paused) override {
        Record(paused ? "OnApplicationPause(true)" : "OnApplicationPause(false)");
    }
    void OnApplicationQuit() override { Record("OnApplicationQuit"); }

private:
    // Notes the call before running the hook, so whatever the hook causes comes later in the list,
    // and a hook that throws still leaves its callback recorded.
    void Record(const std::string& callback) {
        Note(GetGameObject().Name() + "." + callback);
        if (auto it = on.find(callback); it != on.end()) it->second(*this);
    }
};

// This type and the next differ from Recorder only in the execution order they are registered
// with, -100 and 100 against the default.
class EarlyRecorder final : public Recorder {};
class LateRecorder final : public Recorder {};

// An asset is neither a game object nor a component; it serves to show that Destroy refuses it.
class Livery final : public Asset {};

// Runs its registrations on the first call only, although SetUp calls it for each test. Recorder
// comes before the two types that name it as base.
void DefineRecorderTypes() {
    static const bool once = [] {
        DefineType<Recorder>("LifecycleTest.Recorder").Base<Component>();
        DefineType<EarlyRecorder>("LifecycleTest.EarlyRecorder").Base<Recorder>().ExecutionOrder(-100);
        DefineType<LateRecorder>("LifecycleTest.LateRecorder").Base<Recorder>().ExecutionOrder(100);
        DefineType<Livery>("LifecycleTest.Livery").Base<Asset>();
        return true;
    }();
    (void)once;
}

// An action and the calls it must cause, in order.
struct ScriptStep {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> expected;
};

class LifecycleTest : public test::WorldTest {
protected:
    void SetUp() override {
        DefineRecorderTypes();
        // The list is a static that outlives a test, so calls left from the previous test would
        // otherwise show up in this one.
        Calls().clear();
        // Fixed steps have their own cases; one a second keeps them out of the short runs here.
        world.Time().fixedDeltaTime = 1.0;
    }

    // A moved-from vector holds an unspecified value, so the clear is what guarantees that the
    // next calls start from an empty list.
    std::vector<std::string> TakeCalls() {
        std::vector<std::string> taken = std::move(Calls());
        Calls().clear();
        return taken;
    }

    // With a fixed step of one second, a hundredth per frame means about a hundred frames before a
    // FixedUpdate would appear in the expected lists.
    void Frame() { world.Step(0.01); }

    // Makes one object with one T through the fixture's Build, so the component is awake and
    // enabled on return. Called inside another build, it returns a component that still sleeps
    // until the outer batch ends.
    template <class T = Recorder>
    T& Spawn(const std::string& name, GameObject* parent = nullptr) {
        auto fill = [](GameObject& o) { o.AddComponent<T>(); };
        GameObject& object = Build(name, fill, parent);
        return *object.template GetComponent<T>();
    }

    // Runs the steps in order on the same world, so each one starts from the state the previous
    // left. The match is exact: a missing, extra or misplaced call fails the step named in the
    // trace.
    void Play(const std::vector<ScriptStep>& script) {
        for (const ScriptStep& step : script) {
            SCOPED_TRACE(step.what);
            step.act();
            EXPECT_THAT(TakeCalls(), ElementsAreArray(step.expected));
        }
    }
};

// [SECTION] Creation batches and frame order

// Car (default order) with children Wheel (early) and Exhaust (late).
void FillCar(GameObject& car) {
    car.AddComponent<Recorder>();
    // Created as car, wheel, exhaust but expected to wake as wheel, car, exhaust, so waking in
    // creation order would not pass.
    car.GetScene().CreateGameObject("Wheel", &car).AddComponent<EarlyRecorder>();
    car.GetScene().CreateGameObject("Exhaust", &car).AddComponent<LateRecorder>();
}

TEST_F(LifecycleTest, CreationBatchWakesTheWholeHierarchyInExecutionOrder) {
    struct Case {
        const char* name;
        std::function<void(World&, Scene&)> create;
    };
    // Three ways to make the same car. "built" is noted as the last act of each builder, so a
    // component that woke too early would stand before it in the list.
    const std::vector<Case> cases = {
        {"World::CreateHierarchy",
         [](World& w, Scene& s) {
             w.CreateHierarchy(s, "Car", [](GameObject& car) {
                 FillCar(car);
                 Note("built");
             });
         }},
        {"a registered scene",
         [](World& w, Scene&) {
             w.RegisterScene("showroom", [](Scene& s) {
                 FillCar(s.CreateGameObject("Car"));
                 Note("built");
             });
             w.LoadScene("showroom");
         }},
        {"CreateHierarchy inside a scene builder",
         [](World& w, Scene&) {
             // Registers "showroom" a second time, and the load below must use this newer builder.
             w.RegisterScene("showroom", [&w](Scene& s) {
                 // The nested hierarchy is complete here, but the scene around it is not. Its
                 // components have to wait for the scene's batch, which the place of "built" ahead
                 // of Wheel.Awake shows.
                 w.CreateHierarchy(s, "Car", FillCar);
                 s.CreateGameObject("Sign");
                 Note("built");
             });
             w.LoadScene("showroom");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.LoadScene("test"); // the previous case's car goes
        TakeCalls();
        c.create(world, *world.ActiveScene());
        // Each component gets Awake and OnEnable as a pair before the next one wakes; it is not
        // all Awakes first. Sign has no component and so adds no call.
        EXPECT_THAT(TakeCalls(), ElementsAre("built", "Wheel.Awake", "Wheel.OnEnable", "Car.Awake",
                                             "Car.OnEnable", "Exhaust.Awake", "Exhaust.OnEnable"));
        Frame();
        // Start differs from waking: it comes with the next frame, and all starts finish before
        // the first Update. The second frame has none.
        EXPECT_THAT(TakeCalls(), ElementsAre("Wheel.Start", "Car.Start", "Exhaust.Start", "Wheel.Update",
                                             "Car.Update", "Exhaust.Update", "Wheel.LateUpdate",
                                             "Car.LateUpdate", "Exhaust.LateUpdate"));
        Frame();
        EXPECT_THAT(TakeCalls(), ElementsAre("Wheel.Update", "Car.Update", "Exhaust.Update",
                                             "Wheel.LateUpdate", "Car.LateUpdate", "Exhaust.LateUpdate"));
    }
}

TEST_F(LifecycleTest, HierarchyWhoseBuildThrowsLeavesNothingToWake) {
    // The nested hierarchy is complete, its parent's build then fails: both go, unwoken.
    auto fillCar = [this](GameObject& car) {
        // Inside the car's build this Spawn ends a batch of its own, yet Wheel must not wake,
        // because the outer build can still fail, as it does in the next statement.
        Spawn("Wheel", &car);
        throw std::runtime_error("no axle");
    };
    EXPECT_THROW(Build("Car", fillCar), std::runtime_error);
    EXPECT_EQ(TestScene().RootCount(), 0u);
    // A later batch would wake anything still queued from the failed one, so the single pair of
    // calls for Next shows that Wheel was dropped from the queue too.
    Spawn("Next");
    EXPECT_THAT(TakeCalls(), ElementsAre("Next.Awake", "Next.OnEnable"));
}

TEST_F(LifecycleTest, ChangesMadeWhileABatchIsBuiltWaitForItsEnd) {
    struct Case {
        const char* name;
        std::function<void(GameObject&, Recorder&)> change;
        std::vector<std::string> woken;
    };
    // In each case the change happens before "built" is noted. Toggling during the build adds
    // neither an extra OnEnable nor an OnDisable, and objects made on the way wake after the car,
    // in the order they were made.
    const std::vector<Case> cases = {
        {"a component disabled and enabled again",
         [](GameObject&, Recorder& r) {
             r.SetEnabled(false);
             r.SetEnabled(true);
         },
         {"built", "Car.Awake", "Car.OnEnable"}},
        {"an object deactivated and activated again",
         [](GameObject& o, Recorder&) {
             o.SetActive(false);
             o.SetActive(true);
         },
         {"built", "Car.Awake", "Car.OnEnable"}},
        // Roots of their own, not below the car: only the batch knows to wake them.
        {"a hierarchy built inside the build",
         [this](GameObject&, Recorder&) { Spawn("Inner"); },
         {"built", "Car.Awake", "Car.OnEnable", "Inner.Awake", "Inner.OnEnable"}},
        {"an object made as a root of the scene",
         [](GameObject& o, Recorder&) { o.GetScene().CreateGameObject("Sign").AddComponent<Recorder>(); },
         {"built", "Car.Awake", "Car.OnEnable", "Sign.Awake", "Sign.OnEnable"}},
        // As a template's prototype is: never loaded, and gone before the batch ends.
        {"an object made in a scene that is not loaded",
         [this](GameObject&, Recorder&) {
             Scene prototypes(world, "prototypes");
             prototypes.CreateGameObject("Prototype").AddComponent<Recorder>();
         },
         {"built", "Car.Awake", "Car.OnEnable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.LoadScene("test");
        TakeCalls();
        Build("Car", [&](GameObject& car) {
            // The component is added first and handed to the change, so it is already waiting in
            // the batch when the change touches it.
            c.change(car, car.AddComponent<Recorder>());
            Note("built");
        });
        EXPECT_THAT(TakeCalls(), ElementsAreArray(c.woken));
    }
}

TEST_F(LifecycleTest, HierarchyMadeInAnotherSceneDuringASceneLoadWakesWithIt) {
    // Shelf lives in the persistent scene and has no component. It serves as a parent outside the
    // scene being loaded.
    GameObject& shelf = world.PersistentScene().CreateGameObject("Shelf");
    world.RegisterScene("lobby", [&](Scene& s) {
        s.CreateGameObject("Desk").AddComponent<Recorder>();
        // This hierarchy goes to a scene that is already loaded, but it is made while lobby is
        // being built, so it joins lobby's batch and wakes after Desk instead of at once.
        world.CreateHierarchy(
            world.PersistentScene(), "Radio", [](GameObject& o) { o.AddComponent<Recorder>(); }, &shelf);
        Note("built");
    });
    world.LoadScene("lobby");
    EXPECT_THAT(TakeCalls(),
                ElementsAre("built", "Desk.Awake", "Desk.OnEnable", "Radio.Awake", "Radio.OnEnable"));
}

TEST_F(LifecycleTest, ComponentDestroyedBeforeItIsEnabledIsNeverEnabled) {
    struct Case {
        const char* name;
        std::function<void(Recorder&)> prepare; // inside the batch that makes the component
        std::vector<std::string> woken;
        std::vector<std::string> nextFrame;
    };
    // What a component hears at its end depends on how far it came. Destroyed before Awake, it
    // hears nothing at all. Destroyed in its own Awake, it is never enabled and so gets no
    // OnDisable, but it does get OnDestroy when the next frame ends.
    const std::vector<Case> cases = {
        {"destroyed while its batch is built", [this](Recorder& r) { world.Destroy(r); }, {}, {}},
        // As a second copy of something that must exist once does.
        {"destroys itself in Awake",
         [this](Recorder& r) { r.on["Awake"] = [this](Recorder& self) { world.Destroy(self); }; },
         {"Ghost.Awake"},
         {"Ghost.OnDestroy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build("Ghost", [&](GameObject& o) { c.prepare(o.AddComponent<Recorder>()); });
        EXPECT_THAT(TakeCalls(), ElementsAreArray(c.woken));
        Frame();
        EXPECT_THAT(TakeCalls(), ElementsAreArray(c.nextFrame));
    }
}

TEST_F(LifecycleTest, FrameRunsStartsThenFixedStepsThenUpdateThenLateUpdate) {
    world.Time().fixedDeltaTime = 0.02;
    // A is made before E, yet E leads in every phase below: execution order decides first, within
    // the fixed steps too.
    Spawn("A");
    Spawn<EarlyRecorder>("E");
    TakeCalls();
    struct Case {
        double delta;
        std::vector<std::string> expected;
    };
    // The first frame's 0.05 holds two fixed steps of 0.02 and leaves 0.01. Each step runs through
    // all components before the next one begins, and both come between the starts and Update.
    const std::vector<Case> frames = {
        {0.05,
         {"E.Start", "A.Start", "E.FixedUpdate", "A.FixedUpdate", "E.FixedUpdate", "A.FixedUpdate",
          "E.Update", "A.Update", "E.LateUpdate", "A.LateUpdate"}},
        // 0.01 carried over: 0.015 is not a step yet, 0.02 is.
        {0.005, {"E.Update", "A.Update", "E.LateUpdate", "A.LateUpdate"}},
        {0.005, {"E.FixedUpdate", "A.FixedUpdate", "E.Update", "A.Update", "E.LateUpdate", "A.LateUpdate"}},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        world.Step(frames[i].delta);
        EXPECT_THAT(TakeCalls(), ElementsAreArray(frames[i].expected));
    }
}

TEST_F(LifecycleTest, UpdateFollowsExecutionOrderForComponentsEnabledLater) {
    struct Case {
        const char* name;
        bool disableB; // leaves a hole at the end of the list of enabled components
        std::vector<std::string> updates;
    };
    const std::vector<Case> cases = {
        {"after the others", false, {"E.Update", "A.Update", "B.Update"}},
        {"after the last one was disabled", true, {"E.Update", "A.Update"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.LoadScene("test");
        Spawn("A");
        Recorder& b = Spawn("B");
        Frame();
        TakeCalls();
        // B is disabled before E is added, so E joins while the place B left is still open.
        if (c.disableB) b.SetEnabled(false);
        // Enabled last but registered with order -100, E must still update ahead of A.
        Spawn<EarlyRecorder>("E");
        Frame();
        std::vector<std::string> updates;
        // The leading dot matters: "A.LateUpdate" ends with "Update" but not with ".Update", so
        // only plain updates are kept.
        for (const std::string& call : TakeCalls())
            if (call.ends_with(".Update")) updates.push_back(call);
        EXPECT_THAT(updates, ElementsAreArray(c.updates));
    }
}

TEST_F(LifecycleTest, StartWaitsUntilAComponentIsEnabledAndSkipsOnesThatWent) {
    Recorder& a = Spawn("A");
    Recorder& parked = Spawn("Parked");
    // Parked has been awake and enabled, but has not started. Being disabled now must hold its
    // Start back until it is enabled again, not lose it.
    parked.SetEnabled(false);
    TakeCalls();
    GameObject* gone = nullptr;
    bool spawned = false;
    // The hook runs in each frame but acts in the first only. Kept and Gone both wake there and
    // wait to start, and Gone is then destroyed before its start comes due. The pointer to it is
    // dead after that frame.
    a.on["Update"] = [&](Recorder&) {
        if (std::exchange(spawned, true)) return;
        Spawn("Kept");
        gone = &Spawn("Gone").GetGameObject();
        world.Destroy(*gone);
    };
    // The steps share one world and must stay in this order. Parked was made before Kept but
    // enabled after it, and so updates after it: among components of equal execution order, the
    // one enabled later comes later.
    Play({
        {"disabled before its first frame: no Start",
         [&] { Frame(); },
         {"A.Start", "A.Update", "Kept.Awake", "Kept.OnEnable", "Gone.Awake", "Gone.OnEnable", "A.LateUpdate",
          "Gone.OnDisable", "Gone.OnDestroy"}},
        // Kept and Gone were queued to start together; only the one still there starts.
        {"one of two components waiting to start went",
         [&] { Frame(); },
         {"Kept.Start", "A.Update", "Kept.Update", "A.LateUpdate", "Kept.LateUpdate"}},
        {"enabled at last", [&] { parked.SetEnabled(true); }, {"Parked.OnEnable"}},
        {"it starts before its first Update",
         [&] { Frame(); },
         {"Parked.Start", "A.Update", "Kept.Update", "Parked.Update", "A.LateUpdate", "Kept.LateUpdate",
          "Parked.LateUpdate"}},
    });
}

TEST_F(LifecycleTest, ComponentReEnabledDuringAPhaseWaitsForTheNextPhase) {
    struct Case {
        const char* name;
        bool afterItsUpdate; // re-enabled by the one after it, or by the one before it
        std::vector<std::string> frame;
    };
    // Disabling and enabling puts the component at the end of its order group. When B toggles A, A
    // has had its Update and moves behind B for LateUpdate. When A toggles B, B loses its Update
    // of this frame but still gets LateUpdate.
    const std::vector<Case> cases = {
        {"after its Update: not a second one",
         true,
         {"A.Update", "B.Update", "A.OnDisable", "A.OnEnable", "B.LateUpdate", "A.LateUpdate"}},
        {"before its Update: none this frame",
         false,
         {"A.Update", "B.OnDisable", "B.OnEnable", "A.LateUpdate", "B.LateUpdate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.LoadScene("test");
        Recorder& a = Spawn("A");
        Recorder& b = Spawn("B");
        // Gets the starts out of the way, so the toggled component has already started. One that
        // has not started would also miss LateUpdate, as a later test shows.
        Frame();
        TakeCalls();
        Recorder& toggler = c.afterItsUpdate ? b : a;
        Recorder& toggled = c.afterItsUpdate ? a : b;
        toggler.on["Update"] = [&toggled](Recorder&) {
            toggled.SetEnabled(false);
            toggled.SetEnabled(true);
        };
        Frame();
        EXPECT_THAT(TakeCalls(), ElementsAreArray(c.frame));
    }
}

// [SECTION] Enabling and activation

TEST_F(LifecycleTest, SetEnabledAndSetActiveDriveOnEnableAndOnDisable) {
    Recorder& body = Spawn("Body");
    Recorder& seat = Spawn("Seat", &body.GetGameObject());
    GameObject& bodyObject = body.GetGameObject();
    Frame();
    TakeCalls();
    // Each step builds on the flags left by the one before. A component is enabled only while its
    // own flag is set and its object is active, and OnEnable and OnDisable mark changes of that
    // combined state, not of either flag alone.
    Play({
        {"SetEnabled(false) disables that component only",
         [&] { seat.SetEnabled(false); },
         {"Seat.OnDisable"}},
        {"a disabled component gets no updates", [&] { Frame(); }, {"Body.Update", "Body.LateUpdate"}},
        {"SetEnabled(true) enables it again without Awake or Start",
         [&] { seat.SetEnabled(true); },
         {"Seat.OnEnable"}},
        {"it updates again",
         [&] { Frame(); },
         {"Body.Update", "Seat.Update", "Body.LateUpdate", "Seat.LateUpdate"}},
        {"deactivating the parent disables the subtree",
         [&] { bodyObject.SetActive(false); },
         {"Body.OnDisable", "Seat.OnDisable"}},
        {"toggling a component of an inactive object calls nothing",
         [&] {
             // The object is inactive, so neither call changes whether Seat is in effect enabled.
             // The flag ends up set again, which is why the later reactivation enables Seat.
             seat.SetEnabled(false);
             seat.SetEnabled(true);
         },
         {}},
        {"an inactive subtree gets no updates", [&] { Frame(); }, {}},
        {"reactivating enables the subtree again without Awake or Start",
         [&] { bodyObject.SetActive(true); },
         {"Body.OnEnable", "Seat.OnEnable"}},
        {"a disabled component stays disabled across deactivation",
         [&] {
             // Here the flag stays off when the parent goes down and comes up, so only Body is
             // enabled again.
             seat.SetEnabled(false);
             bodyObject.SetActive(false);
             bodyObject.SetActive(true);
         },
         {"Seat.OnDisable", "Body.OnDisable", "Body.OnEnable"}},
        {"only the enabled one updates", [&] { Frame(); }, {"Body.Update", "Body.LateUpdate"}},
    });
}

TEST_F(LifecycleTest, MovingUnderAParentOfOtherActivityEnablesOrDisablesTheSubtree) {
    GameObject* spare = nullptr;
    // Spare's own active flag stays on; it sleeps only because Shed, its parent, is inactive. Its
    // component therefore has never been awake when the steps begin.
    GameObject& shed = Build("Shed", [&](GameObject& o) {
        o.SetActive(false);
        spare = &TestScene().CreateGameObject("Spare", &o);
        spare->AddComponent<Recorder>();
    });
    GameObject& car = Spawn("Car").GetGameObject();
    TakeCalls();
    // Changing the parent counts like changing the active flag. Car has been awake and only gets
    // OnDisable and OnEnable, while Spare becomes active for the first time and gets Awake first.
    Play({
        {"an enabled object moved under an inactive parent is disabled",
         [&] { car.SetParent(&shed); },
         {"Car.OnDisable"}},
        {"moved out again, it is enabled again", [&] { car.SetParent(nullptr); }, {"Car.OnEnable"}},
        {"a sleeping object moved out from under its inactive parent wakes",
         [&] { spare->SetParent(nullptr); },
         {"Spare.Awake", "Spare.OnEnable"}},
    });
}

TEST_F(LifecycleTest, InactiveObjectIsNotAwokenUntilActivatedAndAwakesOnce) {
    GameObject* spare = nullptr;
    Build("Garage", [&](GameObject& garage) {
        garage.AddComponent<Recorder>();
        spare = &TestScene().CreateGameObject("Spare", &garage);
        // Deactivated before its component is added, so the end of the batch wakes Garage and
        // passes over Spare.
        spare->SetActive(false);
        Recorder& r = spare->AddComponent<Recorder>();
        r.gear = 3;
        // Notes the field from inside Awake. "gear 3" between Spare.Awake and Spare.OnEnable shows
        // that the value set during the build was there by then.
        r.on["Awake"] = [](Recorder& self) { Note("gear " + std::to_string(self.gear)); };
    });
    EXPECT_THAT(TakeCalls(), ElementsAre("Garage.Awake", "Garage.OnEnable"));
    ASSERT_NE(spare->GetComponent<Recorder>(), nullptr) << "the component exists while its object sleeps";
    EXPECT_EQ(spare->GetComponent<Recorder>()->gear, 3);
    // Walks one component through its whole start: asleep, awake at activation, started in the
    // next frame. Deactivating and activating it afterwards repeats neither Awake nor Start.
    Play({
        {"an inactive object's components sleep through frames",
         [&] { Frame(); },
         {"Garage.Start", "Garage.Update", "Garage.LateUpdate"}},
        {"activation wakes them at once, fields already set",
         [&] { spare->SetActive(true); },
         {"Spare.Awake", "gear 3", "Spare.OnEnable"}},
        {"Start comes the next frame, before the first Update",
         [&] { Frame(); },
         {"Spare.Start", "Garage.Update", "Spare.Update", "Garage.LateUpdate", "Spare.LateUpdate"}},
        {"re-activation enables again but never awakes twice",
         [&] {
             spare->SetActive(false);
             spare->SetActive(true);
         },
         {"Spare.OnDisable", "Spare.OnEnable"}},
        {"nor starts twice",
         [&] { Frame(); },
         {"Garage.Update", "Spare.Update", "Garage.LateUpdate", "Spare.LateUpdate"}},
    });
}

TEST_F(LifecycleTest, ComponentsMadeOrActivatedDuringUpdateStartTheNextFrame) {
    struct Case {
        const char* name;
        // Prepares the scene and answers the change that A makes from inside its first Update.
        std::function<std::function<void()>(World&, Scene&)> prepare;
    };
    // Three ways for a component to come alive in the middle of a frame. The first two need a Host
    // that exists beforehand, so prepare makes it and returns only the change; the third has
    // nothing to prepare.
    const std::vector<Case> cases = {
        {"a component added to an existing object",
         [](World&, Scene& s) {
             GameObject& host = s.CreateGameObject("Host");
             return std::function<void()>([&host] { host.AddComponent<Recorder>(); });
         }},
        {"an inactive object activated",
         [](World& w, Scene& s) {
             GameObject& host = w.CreateHierarchy(s, "Host", [](GameObject& o) {
                 o.SetActive(false);
                 o.AddComponent<Recorder>();
             });
             return std::function<void()>([&host] { host.SetActive(true); });
         }},
        {"a hierarchy created",
         [](World& w, Scene& s) {
             return std::function<void()>([&w, &s] {
                 w.CreateHierarchy(s, "Host", [](GameObject& o) { o.AddComponent<Recorder>(); });
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.LoadScene("test");
        Recorder& a = Spawn("A");
        std::function<void()> change = c.prepare(world, TestScene());
        // A starts in this frame, before its hook is set. That keeps A.Start out of the lists and
        // makes the change happen in the first frame that is checked.
        Frame();
        TakeCalls();
        bool changed = false;
        a.on["Update"] = [&](Recorder&) {
            if (!std::exchange(changed, true)) change();
        };
        // Host is enabled before LateUpdate begins and still gets none, since a component takes
        // part in no phase before its Start. Its Start comes at the head of the next frame, ahead
        // of A's Update.
        Play({
            {"woken and enabled at once, but no Update or LateUpdate this frame",
             [&] { Frame(); },
             {"A.Update", "Host.Awake", "Host.OnEnable", "A.LateUpdate"}},
            {"started before its first Update",
             [&] { Frame(); },
             {"Host.Start", "A.Update", "Host.Update", "A.LateUpdate", "Host.LateUpdate"}},
        });
    }
}

// [SECTION] Destruction

TEST_F(LifecycleTest, DestroyFromInsideUpdateTakesEffectAtTheEndOfTheFrame) {
    Recorder& killer = Spawn("Killer");
    Recorder& victim = Spawn("Victim");
    Spawn("VictimChild", &victim.GetGameObject());
    // A Ref does not keep its object alive; it turns null when the object is destroyed, which lets
    // the test see the moment this happens.
    Ref<Recorder> killerRef = RefTo(killer);
    Ref<GameObject> victimRef = RefTo(victim.GetGameObject());
    Frame();
    TakeCalls();
    killer.on["Update"] = [&](Recorder& self) {
        world.Destroy(self.GetGameObject());
        world.Destroy(victim.GetGameObject());
        world.Destroy(victim.GetGameObject()); // twice is harmless
    };
    // Runs after both objects were asked to go. "refs alive" shows that a request alone clears no
    // reference.
    victim.on["LateUpdate"] = [&](Recorder&) { Note(killerRef && victimRef ? "refs alive" : "refs null"); };
    Frame();
    // The requests are carried out in the order they were made, and within one, the whole subtree
    // is disabled before any of it is destroyed. The second request for Victim adds no call.
    EXPECT_THAT(TakeCalls(),
                ElementsAre("Killer.Update", "Victim.Update", "VictimChild.Update", "Killer.LateUpdate",
                            "Victim.LateUpdate", "refs alive", "VictimChild.LateUpdate", "Killer.OnDisable",
                            "Killer.OnDestroy", "Victim.OnDisable", "VictimChild.OnDisable",
                            "Victim.OnDestroy", "VictimChild.OnDestroy"));
    EXPECT_FALSE(killerRef);
    EXPECT_FALSE(victimRef);
    // Using the dead reference must throw and not read freed memory; the cast to void only
    // discards the value.
    EXPECT_THROW((void)killerRef->gear, MissingReferenceError);
    EXPECT_EQ(TestScene().RootCount(), 0u);
    Frame();
    EXPECT_THAT(TakeCalls(), IsEmpty());
}

TEST_F(LifecycleTest, ComponentDestroyedBeforeItsStartNeverStarts) {
    Recorder& a = Spawn("A");
    GameObject& host = Build("Host", [](GameObject&) {});
    Frame();
    TakeCalls();
    bool spawned = false;
    a.on["Update"] = [&](Recorder&) {
        // Added and destroyed in one statement, but inside a frame: the component still wakes at
        // once and lives to the end of the frame. Only the component is destroyed, not Host.
        if (!std::exchange(spawned, true)) world.Destroy(host.AddComponent<Recorder>());
    };
    Play({
        {"woken, then gone at the end of the frame",
         [&] { Frame(); },
         {"A.Update", "Host.Awake", "Host.OnEnable", "A.LateUpdate", "Host.OnDisable", "Host.OnDestroy"}},
        {"no Start for it later", [&] { Frame(); }, {"A.Update", "A.LateUpdate"}},
    });
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    GameObject& car = Build("Car", [](GameObject& o) {
        o.AddComponent<Recorder>();
        o.AddComponent<Recorder>();
    });
    // The second of two recorders on one object. Both write the same name, so the tests tell how
    // many are left by the number of equal calls.
    Ref<Component> radio = RefTo(car.ComponentAt(1));
    Frame();
    TakeCalls();
    Play({
        {"requested between frames: nothing happens yet",
         [&] {
             // Outside a frame a destroy is also only queued. The component still counts and its
             // reference stays valid until the next frame ends.
             world.Destroy(*radio);
             EXPECT_TRUE(radio);
             EXPECT_EQ(car.ComponentCount(), 2u);
         },
         {}},
        {"it still updates in the next frame and goes at its end",
         [&] { Frame(); },
         {"Car.Update", "Car.Update", "Car.LateUpdate", "Car.LateUpdate", "Car.OnDisable", "Car.OnDestroy"}},
        {"only the other component is left", [&] { Frame(); }, {"Car.Update", "Car.LateUpdate"}},
    });
    EXPECT_FALSE(radio);
    EXPECT_EQ(car.ComponentCount(), 1u);
}

TEST_F(LifecycleTest, DestroysAskedForWhileDestroyingGoInTheSameEndOfFrame) {
    Recorder& killer = Spawn("Killer");
    Ref<Recorder> victim = RefTo(Spawn("Victim"));
    Frame();
    TakeCalls();
    killer.on["Update"] = [this](Recorder& self) { world.Destroy(self.GetGameObject()); };
    // This request is made while the end of the frame is already carrying out destroys. It has to
    // be picked up in the same pass, so Victim is gone when Frame returns.
    killer.on["OnDestroy"] = [&](Recorder&) { world.Destroy(victim->GetGameObject()); };
    Frame();
    EXPECT_THAT(TakeCalls(),
                ElementsAre("Killer.Update", "Victim.Update", "Killer.LateUpdate", "Victim.LateUpdate",
                            "Killer.OnDisable", "Killer.OnDestroy", "Victim.OnDisable", "Victim.OnDestroy"));
    EXPECT_FALSE(victim);
    EXPECT_EQ(TestScene().RootCount(), 0u);
}

TEST_F(LifecycleTest, ComponentsThatNeverWokeGetNoCallbacksWhenDestroyed) {
    struct Case {
        const char* name;
        std::function<void(World&, GameObject& car, GameObject& spare)> destroy;
        std::vector<std::string> expected;
    };
    // Spare's component never woke, so it gets neither OnDisable nor OnDestroy, whether it goes
    // along with the awake car or alone. In the second case Car itself stays alive.
    const std::vector<Case> cases = {
        {"with the awake parent of their inactive object",
         [](World& w, GameObject& car, GameObject&) { w.Destroy(car); },
         {"Car.OnDisable", "Car.OnDestroy"}},
        {"on their own",
         [](World& w, GameObject&, GameObject& spare) { w.Destroy(spare.ComponentAt(0)); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* spare = nullptr;
        GameObject& car = Build("Car", [&](GameObject& o) {
            o.AddComponent<Recorder>();
            spare = &TestScene().CreateGameObject("Spare", &o);
            spare->SetActive(false);
            spare->AddComponent<Recorder>();
        });
        Frame();
        TakeCalls();
        c.destroy(world, car, *spare);
        Frame();
        std::vector<std::string> calls;
        // Without the dot this drops Update and LateUpdate alike, since only the calls of
        // destruction matter here.
        for (const std::string& call : TakeCalls())
            if (!call.ends_with("Update")) calls.push_back(call);
        EXPECT_THAT(calls, ElementsAreArray(c.expected));
        // In the second case Car is still in the scene; loading over it destroys it, and the calls
        // from that are thrown away.
        world.LoadScene("test");
        TakeCalls();
    }
}

TEST_F(LifecycleTest, OnlySceneObjectsAndComponentsCanBeDestroyed) {
    Livery& livery = world.CreateAsset<Livery>("liveries/red");
    try {
        world.Destroy(livery);
        FAIL() << "expected an ArgumentError";
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(),
                     "Destroy: only game objects and components can be destroyed, not liveries/red.");
    }
    // The refused Destroy must leave the asset in place: the lookup by type still finds the same
    // one.
    EXPECT_EQ(world.FindAsset(TypeOf<Livery>()), &livery);
}

// [SECTION] Scene replacement

class SceneLoadTest : public LifecycleTest {
protected:
    void SetUp() override {
        LifecycleTest::SetUp();
        // Two roots with one child between them, and one late component, so the tests can tell the
        // order across roots and down a subtree. The counter shows how often the builder ran, even
        // when the scene is gone again.
        world.RegisterScene("garage", [this](Scene& s) {
            GameObject& lift = s.CreateGameObject("Lift");
            lift.AddComponent<Recorder>();
            s.CreateGameObject("Jack", &lift).AddComponent<Recorder>();
            s.CreateGameObject("Mechanic").AddComponent<LateRecorder>();
            ++builds["garage"];
        });
        world.RegisterScene("track", [this](Scene& s) {
            // Noted before the scene's objects are made, so it marks the moment the build begins;
            // the old scene's OnDestroy calls must all stand before it.
            Note("track built");
            s.CreateGameObject("Flag").AddComponent<Recorder>();
            ++builds["track"];
        });
        world.RegisterScene("pit", [this](Scene& s) {
            s.CreateGameObject("Crew").AddComponent<Recorder>();
            ++builds["pit"];
        });
        // Every test of this fixture begins with garage loaded and its components already started,
        // so no Start from it appears in the lists.
        world.LoadScene("garage");
        Frame();
        TakeCalls();
    }

    // Looks at the roots of the active scene only, so Jack, a child, is not found. It throws when
    // the name is missing, and expects the root to have a Recorder; Mechanic's LateRecorder counts
    // through its base class.
    Recorder& Find(const char* root) {
        for (std::size_t i = 0; i < world.ActiveScene()->RootCount(); ++i)
            if (world.ActiveScene()->Root(i).Name() == root)
                return *world.ActiveScene()->Root(i).GetComponent<Recorder>();
        throw std::runtime_error(std::string("no root ") + root);
    }

    std::vector<std::string> LoadedSceneNames() const {
        std::vector<std::string> names;
        for (Scene* scene : world.LoadedScenes())
            names.push_back(scene->Name());
        return names;
    }

    std::map<std::string, int> builds;
};

TEST_F(SceneLoadTest, SingleLoadDisablesAllThenDestroysAllBeforeBuildingAndKeepsPersistentObjects) {
    Recorder& keeper = Spawn("Keeper");
    world.DontDestroyOnLoad(keeper.GetGameObject());
    keeper.gear = 7;
    Ref<Recorder> keeperRef = RefTo(keeper);
    // Lets Keeper start before the load, so that its next frame shows an Update and no second
    // Start.
    Frame();
    TakeCalls();

    world.LoadScene("track");
    // All three components are disabled before the first is destroyed, across both roots. An
    // OnDisable can therefore still reach any object of its scene. Keeper, no longer in that
    // scene, hears nothing.
    EXPECT_THAT(TakeCalls(), ElementsAre("Lift.OnDisable", "Jack.OnDisable", "Mechanic.OnDisable",
                                         "Lift.OnDestroy", "Jack.OnDestroy", "Mechanic.OnDestroy",
                                         "track built", "Flag.Awake", "Flag.OnEnable"));
    EXPECT_THAT(LoadedSceneNames(), UnorderedElementsAre("DontDestroyOnLoad", "track"));
    EXPECT_EQ(world.ActiveScene()->Name(), "track");
    ASSERT_TRUE(keeperRef);
    EXPECT_EQ(keeperRef->gear, 7);
    EXPECT_EQ(&keeperRef->GetGameObject().GetScene(), &world.PersistentScene());
    Frame();
    // Keeper was enabled before Flag was built, so it comes first in both phases.
    EXPECT_THAT(TakeCalls(), ElementsAre("Flag.Start", "Keeper.Update", "Flag.Update", "Keeper.LateUpdate",
                                         "Flag.LateUpdate"));
}

TEST_F(SceneLoadTest, LoadRequestedFromUpdateTakesEffectAtTheEndOfThatFrame) {
    // Asks for the load in the first Update of the frame, so three more callbacks of that phase
    // and the whole LateUpdate have to run on the old scene.
    Find("Lift").on["Update"] = [this](Recorder&) {
        world.LoadScene("track");
        Note(world.IsSceneLoadPending() ? "pending" : "not pending");
    };
    // Mechanic has the late order and is last in LateUpdate, which makes this the last look at the
    // active scene before the frame ends.
    Find("Mechanic").on["LateUpdate"] = [this](Recorder&) { Note("active " + world.ActiveScene()->Name()); };
    Play({
        {"the rest of the frame runs on the old scene",
         [&] { Frame(); },
         {"Lift.Update", "pending", "Jack.Update", "Mechanic.Update", "Lift.LateUpdate", "Jack.LateUpdate",
          "Mechanic.LateUpdate", "active garage", "Lift.OnDisable", "Jack.OnDisable", "Mechanic.OnDisable",
          "Lift.OnDestroy", "Jack.OnDestroy", "Mechanic.OnDestroy", "track built", "Flag.Awake",
          "Flag.OnEnable"}},
        {"the next frame sees the new one",
         [&] { Frame(); },
         {"Flag.Start", "Flag.Update", "Flag.LateUpdate"}},
    });
    EXPECT_FALSE(world.IsSceneLoadPending());
    EXPECT_THAT(LoadedSceneNames(), ElementsAre("track"));
}

TEST_F(SceneLoadTest, SingleLoadsRequestedInOneFrameLoadOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> requests;
        std::string loaded;
    };
    const std::vector<Case> cases = {
        {"the same scene twice", {"track", "track"}, "track"},
        {"two scenes: the later request replaces the earlier", {"track", "pit"}, "pit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Outside a frame the load happens at once. It also counts as a build of garage, so the
        // counters are cleared after it and not before.
        world.LoadScene("garage");
        builds.clear();
        Find("Lift").on["Update"] = [&](Recorder&) {
            for (const std::string& request : c.requests)
                world.LoadScene(request);
        };
        Frame();
        // Comparing the whole map also shows that in the second case track's builder never ran,
        // rather than ran and was replaced.
        EXPECT_EQ(builds, (std::map<std::string, int>{{c.loaded, 1}}));
        EXPECT_THAT(LoadedSceneNames(), ElementsAre(c.loaded));
        // A second frame would carry out a request left in the queue; the counts must not change.
        Frame();
        EXPECT_EQ(builds, (std::map<std::string, int>{{c.loaded, 1}}));
    }
}

TEST_F(SceneLoadTest, SceneBuilderThatThrowsLeavesNoHalfBuiltScene) {
    world.RegisterScene("broken", [](Scene& s) {
        // Made before the throw, so it is waiting in the scene's batch when the build fails. It
        // must be discarded without ever waking.
        s.CreateGameObject("Half").AddComponent<Recorder>();
        throw std::runtime_error("no track data");
    });
    struct Case {
        const char* name;
        std::function<void()> request;
    };
    // The third case registers "broken" anew with a different throw, so the cases must keep their
    // order. Between frames the exception reaches whoever asked for the load; from Update the load
    // runs at the end of the frame, where no caller is left to catch it, so it is logged.
    const std::vector<Case> cases = {
        {"loaded between frames: the caller gets the error",
         [&] { EXPECT_THROW(world.LoadScene("broken"), std::runtime_error); }},
        {"requested from Update: the error is logged and frames go on",
         [&] {
             Find("Lift").on["Update"] = [&](Recorder&) { world.LoadScene("broken"); };
             test::LogCapture log;
             EXPECT_NO_THROW(Frame());
             EXPECT_TRUE(log.Contains("broken")) << "the log names the scene";
             EXPECT_TRUE(log.Contains("no track data"));
         }},
        {"throwing what is not a std::exception, from Update: logged too",
         [&] {
             world.RegisterScene("broken", [](Scene& s) {
                 s.CreateGameObject("Half").AddComponent<Recorder>();
                 throw 42;
             });
             Find("Lift").on["Update"] = [&](Recorder&) { world.LoadScene("broken"); };
             test::LogCapture log;
             EXPECT_NO_THROW(Frame());
             EXPECT_TRUE(
                 log.Contains("Loading scene 'broken' threw an exception that is not a std::exception"))
                 << ::testing::PrintToString(log.Lines());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings Lift back for the hooks: the previous case ended with track loaded.
        world.LoadScene("garage");
        TakeCalls();
        c.request();
        for (const std::string& call : TakeCalls())
            EXPECT_FALSE(call.starts_with("Half.")) << call;
        EXPECT_EQ(world.FindScene("broken"), nullptr);
        EXPECT_THAT(LoadedSceneNames(), Not(::testing::Contains("broken")));
        // The failed load must not leave the world stuck: it still steps a frame, and the next
        // load works as usual.
        int64_t frames = world.Time().frameCount;
        EXPECT_NO_THROW(Frame());
        EXPECT_EQ(world.Time().frameCount, frames + 1);
        world.LoadScene("track");
        EXPECT_THAT(LoadedSceneNames(), ElementsAre("track"));
    }
}

TEST_F(SceneLoadTest, ScenesAreNumberedInTheOrderTheyWereFirstRegistered) {
    // A registration under a known name replaces the builder but not the position, so garage stays
    // at 1 and track and pit do not shift.
    world.RegisterScene("garage", [](Scene&) {}); // registered again: keeps its number
    const std::vector<std::string> names = {"test", "garage", "track", "pit"};
    for (int index = 0; index < static_cast<int>(names.size()); ++index)
        EXPECT_EQ(world.SceneNameAt(index), names[static_cast<std::size_t>(index)]);
    // The nearest indices outside the valid range 0 to 3, one on each side.
    for (int index : {-1, 4}) {
        SCOPED_TRACE(index);
        try {
            (void)world.SceneNameAt(index);
            ADD_FAILURE() << "expected an ArgumentOutOfRangeError";
        } catch (const ArgumentOutOfRangeError& e) {
            EXPECT_EQ(e.ParamName(), "index");
            EXPECT_THAT(e.what(),
                        ::testing::HasSubstr("No scene has the build index " + std::to_string(index)));
        }
    }
}

TEST_F(SceneLoadTest, LoadingASceneThatIsNotRegisteredFailsNamingIt) {
    try {
        world.LoadScene("moon");
        ADD_FAILURE() << "expected an ArgumentError";
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "LoadScene: no scene named 'moon'.");
    }
    // The name is checked when LoadScene is called, not when the load would run. The error
    // therefore comes out of Lift's Update and is logged under that component, and no load is left
    // pending.
    Find("Lift").on["Update"] = [this](Recorder&) { world.LoadScene("moon"); };
    test::LogCapture log;
    Frame();
    EXPECT_TRUE(
        log.Contains("[Lift (LifecycleTest.Recorder)] Update threw: LoadScene: no scene named 'moon'."))
        << ::testing::PrintToString(log.Lines());
    EXPECT_FALSE(world.IsSceneLoadPending());
    EXPECT_THAT(LoadedSceneNames(), ElementsAre("garage"));
}

TEST_F(SceneLoadTest, LoadAskedForWhileAHierarchyIsBuiltWaitsForTheEndOfTheNextFrame) {
    Ref<Recorder> lift = RefTo(Find("Lift"));
    Build("Switch", [this](GameObject& o) {
        o.AddComponent<Recorder>();
        // A load carried out here would remove the scene while an object is being built in it. It
        // is queued instead, and Switch still wakes when its build ends.
        world.LoadScene("track");
    });
    EXPECT_THAT(TakeCalls(), ElementsAre("Switch.Awake", "Switch.OnEnable"));
    EXPECT_TRUE(world.IsSceneLoadPending());
    EXPECT_TRUE(lift) << "the scene the hierarchy is built in stays until then";
    // The first frame after the request runs on the old scene and replaces it at its end, which is
    // when Lift's reference turns null.
    Frame();
    EXPECT_FALSE(lift);
    EXPECT_THAT(LoadedSceneNames(), ElementsAre("track"));
    EXPECT_EQ(builds["track"], 1);
}

TEST_F(SceneLoadTest, AdditiveLoadKeepsTheActiveSceneUnlessThereIsNone) {
    Play({
        {"between frames",
         [&] { world.LoadScene("pit", LoadSceneMode::Additive); },
         {"Crew.Awake", "Crew.OnEnable"}},
    });
    EXPECT_THAT(LoadedSceneNames(), ElementsAre("garage", "pit"));
    EXPECT_EQ(world.ActiveScene()->Name(), "garage");
    // The same request from inside a frame: the scene is added at the end of that frame, behind
    // the others, and garage stays active.
    Find("Lift").on["Update"] = [this](Recorder&) { world.LoadScene("track", LoadSceneMode::Additive); };
    Frame();
    EXPECT_THAT(LoadedSceneNames(), ElementsAre("garage", "pit", "track"));
    EXPECT_EQ(world.ActiveScene()->Name(), "garage");

    // Between frames Quit takes effect at once and removes all scenes. The additive load that
    // follows finds no active scene, so pit becomes it.
    world.Quit();
    world.LoadScene("pit", LoadSceneMode::Additive);
    ASSERT_NE(world.ActiveScene(), nullptr) << "the first scene loaded into an empty world is the active one";
    EXPECT_EQ(world.ActiveScene()->Name(), "pit");
}

TEST_F(SceneLoadTest, PersistentObjectsAreRootsMovedOnceOrObjectsPlacedUnderThem) {
    Recorder& keeper = Spawn("Keeper");
    keeper.gear = 4;
    world.DontDestroyOnLoad(keeper.GetGameObject());
    world.DontDestroyOnLoad(keeper.GetGameObject()); // already persistent: nothing to do
    EXPECT_EQ(world.PersistentScene().RootCount(), 1u);
    GameObject& tool = TestScene().CreateGameObject("Tool");
    // Tool is never marked persistent itself. It moves to the scene of its new parent, and that is
    // what saves it from the load below.
    tool.SetParent(&keeper.GetGameObject());
    EXPECT_EQ(&tool.GetScene(), &world.PersistentScene());
    Ref<GameObject> toolRef = RefTo(tool);

    GameObject& lift = Find("Lift").GetGameObject();
    GameObject& jack = lift.Child(0);
    Ref<GameObject> jackRef = RefTo(jack);
    test::LogCapture log;
    // Jack is a child, so the call only logs a message. Moving it would have torn it from Lift;
    // both its parent and its scene stay as they were.
    world.DontDestroyOnLoad(jack);
    EXPECT_TRUE(log.Contains("DontDestroyOnLoad only keeps root objects"))
        << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(jack.Parent(), &lift);
    EXPECT_EQ(&jack.GetScene(), world.FindScene("garage"));

    world.LoadScene("track");
    ASSERT_TRUE(toolRef);
    EXPECT_EQ(&toolRef->GetScene(), &world.PersistentScene());
    EXPECT_EQ(keeper.gear, 4);
    // Still 1: the second DontDestroyOnLoad did not list Keeper twice, and Tool hangs below Keeper
    // and is no root.
    EXPECT_EQ(world.PersistentScene().RootCount(), 1u);
    EXPECT_FALSE(jackRef) << "the child went with its scene";
}

// [SECTION] Exceptions

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedAndTheFrameGoesOn) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"a std::exception", [] { throw std::runtime_error("gearbox jammed"); },
         "[Crasher (LifecycleTest.Recorder)] Update threw: gearbox jammed"},
        {"anything else", [] { throw 42; },
         "[Crasher (LifecycleTest.Recorder)] Update threw an exception that is not a std::exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.LoadScene("test");
        Spawn<EarlyRecorder>("Before");
        // The recorder notes its call before the hook throws, so Crasher.Update stands in the list
        // even though the callback failed.
        Spawn("Crasher").on["Update"] = [&](Recorder&) { c.raise(); };
        Spawn<LateRecorder>("After");
        Frame();
        TakeCalls();
        // Two frames show that a component that throws is neither disabled nor removed: it gets
        // its LateUpdate in the same frame and is called, and logged, again in the next.
        for (int frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            test::LogCapture log;
            Frame();
            EXPECT_THAT(TakeCalls(),
                        ElementsAre("Before.Update", "Crasher.Update", "After.Update", "Before.LateUpdate",
                                    "Crasher.LateUpdate", "After.LateUpdate"));
            EXPECT_TRUE(log.Contains(c.logged)) << ::testing::PrintToString(log.Lines());
        }
    }
}

TEST_F(LifecycleTest, StepFromInsideAFrameIsRefusedAndTheFrameGoesOn) {
    bool stepped = false;
    Spawn("Clock").on["Update"] = [&](Recorder&) {
        // Tries the inner step once only. The refusal is an exception thrown into Clock's own
        // Update, so it is logged like any other, and Clock still gets LateUpdate.
        if (!std::exchange(stepped, true)) world.Step(0.01);
    };
    TakeCalls();
    test::LogCapture log;
    Frame();
    EXPECT_THAT(TakeCalls(), ElementsAre("Clock.Start", "Clock.Update", "Clock.LateUpdate"));
    EXPECT_TRUE(log.Contains("Update threw: World::Step was called from inside a frame."))
        << ::testing::PrintToString(log.Lines());
    // The refused step must not count as a frame; only the outer one does.
    EXPECT_EQ(world.Time().frameCount, 1);
}

// [SECTION] Pause and quit

TEST_F(LifecycleTest, PauseAndQuitReachEnabledComponentsThenQuitTearsEverythingDown) {
    Recorder& hud = Spawn("Hud");
    Recorder& radio = Spawn("Radio");
    // Never active, so its component never wakes and is missing from every list below, the
    // teardown included.
    Build("Spare", [](GameObject& o) {
        o.SetActive(false);
        o.AddComponent<Recorder>();
    });
    Recorder& keeper = Spawn("Keeper");
    world.DontDestroyOnLoad(keeper.GetGameObject());
    Frame();
    // Radio has been awake but is now disabled. It hears neither pause nor quit and gets no
    // OnDisable in the teardown, but it still gets OnDestroy.
    radio.SetEnabled(false);
    TakeCalls();
    Ref<Recorder> hudRef = RefTo(hud);
    Ref<Recorder> keeperRef = RefTo(keeper);
    // The quit goes in three rounds over all scenes: every enabled component hears
    // OnApplicationQuit, then all are disabled, then all are destroyed. Keeper goes too, since
    // being persistent protects from scene loads only.
    Play({
        {"pause",
         [&] { world.SetPaused(true); },
         {"Hud.OnApplicationPause(true)", "Keeper.OnApplicationPause(true)"}},
        {"resume",
         [&] { world.SetPaused(false); },
         {"Hud.OnApplicationPause(false)", "Keeper.OnApplicationPause(false)"}},
        {"quit",
         [&] { world.Quit(); },
         {"Hud.OnApplicationQuit", "Keeper.OnApplicationQuit", "Hud.OnDisable", "Keeper.OnDisable",
          "Hud.OnDestroy", "Radio.OnDestroy", "Keeper.OnDestroy"}},
    });
    EXPECT_FALSE(hudRef);
    EXPECT_FALSE(keeperRef);
    EXPECT_TRUE(world.LoadedScenes().empty());
    EXPECT_EQ(world.ActiveScene(), nullptr);
}

TEST_F(LifecycleTest, QuitFromInsideAnUpdateWaitsForTheEndOfTheFrame) {
    Recorder& quitter = Spawn("Quitter");
    Spawn("Later");
    // Asked for in the first Update of the frame, so Later's Update and both LateUpdates show
    // whether the frame was cut short.
    quitter.on["Update"] = [&](Recorder&) { world.Quit(); };
    TakeCalls();
    Frame();
    // The quitting component finished its frame; the rest of the frame ran before the teardown.
    EXPECT_THAT(TakeCalls(),
                ElementsAre("Quitter.Start", "Later.Start", "Quitter.Update", "Later.Update",
                            "Quitter.LateUpdate", "Later.LateUpdate", "Quitter.OnApplicationQuit",
                            "Later.OnApplicationQuit", "Quitter.OnDisable", "Later.OnDisable",
                            "Quitter.OnDestroy", "Later.OnDestroy"));
    EXPECT_TRUE(world.HasQuit());
    EXPECT_TRUE(world.LoadedScenes().empty());
}

// A scene builder that finds it cannot go on asks to quit: the scene it fills is built and woken
// first, the quit waits for the end of the next frame, and its failure status outlives the
// runner's own clean quit.
TEST_F(LifecycleTest, QuitFromASceneBuilderWaitsForTheFrameAndKeepsItsFailureStatus) {
    world.RegisterScene("broken", [&](Scene& scene) {
        scene.CreateGameObject("Sign").AddComponent<Recorder>();
        // The status can be read as soon as the load returns, while HasQuit stays false until a
        // frame has ended.
        world.Quit(3);
    });
    world.LoadScene("broken");
    EXPECT_FALSE(world.HasQuit());
    EXPECT_EQ(world.ExitCode(), 3);
    Frame();
    EXPECT_THAT(TakeCalls(),
                ElementsAre("Sign.Awake", "Sign.OnEnable", "Sign.Start", "Sign.Update", "Sign.LateUpdate",
                            "Sign.OnApplicationQuit", "Sign.OnDisable", "Sign.OnDestroy"));
    EXPECT_TRUE(world.HasQuit());
    // A second quit without a status must not turn the 3 into a success.
    world.Quit();
    EXPECT_EQ(world.ExitCode(), 3);
}

TEST_F(LifecycleTest, QuitAskedForOutsideAFrameWaitsForTheEndOfTheNextFrame) {
    struct Case {
        const char* name;
        std::function<void()> makeAndQuit; // makes Quitter and Other, asking to quit on the way
    };
    auto addOther = [](Scene& s, GameObject* parent = nullptr) {
        s.CreateGameObject("Other", parent).AddComponent<Recorder>();
    };
    // In each case something still has to happen after the request: Other is yet to be made or to
    // wake. The same calls are expected from all three, so the request must not cut a batch short.
    const std::vector<Case> cases = {
        {"from an Awake during a scene load",
         [&] {
             world.RegisterScene("exit", [&](Scene& s) {
                 s.CreateGameObject("Quitter").AddComponent<Recorder>().on["Awake"] = [this](Recorder&) {
                     world.Quit();
                 };
                 addOther(s);
             });
             world.LoadScene("exit");
         }},
        {"from a scene builder",
         [&] {
             world.RegisterScene("exit", [&](Scene& s) {
                 s.CreateGameObject("Quitter").AddComponent<Recorder>();
                 world.Quit();
                 addOther(s);
             });
             world.LoadScene("exit");
         }},
        {"from a hierarchy's build",
         [&] {
             Build("Quitter", [&](GameObject& o) {
                 o.AddComponent<Recorder>();
                 world.Quit();
                 addOther(o.GetScene(), &o);
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended in a quit that removed every scene. The world has to accept a
        // load after that, and the quit must not carry over into this case.
        world.LoadScene("test");
        TakeCalls();
        c.makeAndQuit();
        EXPECT_THAT(TakeCalls(),
                    ElementsAre("Quitter.Awake", "Quitter.OnEnable", "Other.Awake", "Other.OnEnable"));
        // The request came from outside a frame but inside a batch, so it is only noted; the
        // teardown comes at the end of the next frame, after both components have started and
        // updated.
        EXPECT_FALSE(world.LoadedScenes().empty());
        Frame();
        EXPECT_THAT(TakeCalls(),
                    ElementsAre("Quitter.Start", "Other.Start", "Quitter.Update", "Other.Update",
                                "Quitter.LateUpdate", "Other.LateUpdate", "Quitter.OnApplicationQuit",
                                "Other.OnApplicationQuit", "Quitter.OnDisable", "Other.OnDisable",
                                "Quitter.OnDestroy", "Other.OnDestroy"));
        EXPECT_TRUE(world.LoadedScenes().empty());
    }
}

TEST_F(SceneLoadTest, QuitWinsOverALoadAskedForInTheSameFrameAndTheWorldCanLoadAgain) {
    world.DontDestroyOnLoad(Spawn("Keeper").GetGameObject()); // the persistent scene goes with the quit
    Find("Lift").on["Update"] = [this](Recorder&) {
        // The load is asked for first, so the quit has to drop a request that is already waiting.
        world.LoadScene("track");
        world.Quit();
    };
    Frame();
    // A load that was only put off and not dropped would run in this second frame and raise
    // track's count.
    Frame();
    EXPECT_EQ(builds.count("track"), 0u) << "nothing is loaded after quitting";
    EXPECT_TRUE(world.LoadedScenes().empty());

    world.LoadScene("track");
    Ref<Recorder> flag = RefTo(Find("Flag"));
    // The persistent scene was removed by the quit, so it has to come back here for Flag to move
    // into it and survive the load of pit.
    world.DontDestroyOnLoad(flag->GetGameObject());
    world.LoadScene("pit");
    EXPECT_THAT(LoadedSceneNames(), UnorderedElementsAre("DontDestroyOnLoad", "pit"));
    ASSERT_TRUE(flag);
    EXPECT_EQ(&flag->GetGameObject().GetScene(), &world.PersistentScene());
}

} // namespace
} // namespace rl
