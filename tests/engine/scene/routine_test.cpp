// Timed routines as the world runs them: when they advance within a frame, what each wait costs in
// frames and in game or real time, nesting, stopping with their component, and exceptions.

#include "engine/core/async_load.h"
#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/routine.h"
#include "engine/scene/world.h"
#include "tests/support/log_capture.h"
#include "tests/support/notes.h"
#include "tests/support/world_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rl {
namespace {

using namespace test;

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Notes "<object>.<phase>" when asked to, so that a trace shows where routines run in the frame.
class Host : public Component {
public:
    // Off by default, so that most traces hold only what the routines note themselves.
    bool notePhases = false;
    // Has to be set inside the callback given to Build, right after AddComponent, because Awake
    // has already run by the time Build returns.
    std::function<void(Host&)> onAwake;
    std::function<void(Host&)> onStart;
    std::function<void(Host&)> onUpdate;
    int blinks = 0;

    // The usual shape of a component's own routine: a member coroutine.
    Routine Blink() {
        // Never returns, so it ends only by being stopped. Each pass begins a new wait at the
        // frame that resumed it, so blinks fall on frames and not exactly every half second.
        while (true) {
            co_await WaitSeconds(0.5);
            ++blinks;
        }
    }

protected:
    void Awake() override {
        // Calling an empty std::function throws std::bad_function_call, hence the check before
        // each of these hooks.
        if (onAwake) onAwake(*this);
    }
    void Start() override {
        if (onStart) onStart(*this);
    }
    void Update() override {
        // Noted before the hook runs, so whatever a routine started by the hook notes at once
        // comes after "Car.Update" in the trace.
        if (notePhases) Note(GetGameObject().Name() + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        if (notePhases) Note(GetGameObject().Name() + ".LateUpdate");
    }
};

// Notes when the routine frame that holds it goes.
struct FrameSentinel {
    std::string name;
    // As a local of a coroutine it is destroyed with the coroutine's frame, even when that is
    // suspended halfway. The note therefore proves that the routine's locals were released, not
    // merely that it is no longer resumed.
    ~FrameSentinel() { Note(name + " freed"); }
};

// Needs one run more than it has laps: with 2 laps, "lap 0" is noted at the start, "lap 1" in the
// next frame and "finished" in the one after. The name is taken by value so that the coroutine's
// frame keeps its own copy across the waits.
Routine Laps(std::string name, int laps) {
    for (int lap = 0; lap < laps; ++lap) {
        Note(name + " lap " + std::to_string(lap));
        co_await NextFrame();
    }
    Note(name + " finished");
}

// Runs until it is stopped. It leaves one tick for each time it is resumed, and a "freed" note
// when its frame is destroyed.
Routine Forever(std::string name) {
    FrameSentinel sentinel{name};
    while (true) {
        Note(name + " tick");
        co_await NextFrame();
    }
}

// Waits a frame first, so that the second StartRoutine is called while the world is advancing
// routines. The host is held by reference across that wait and must still exist when it ends.
Routine StartsAnother(Host& host, std::string name) {
    co_await NextFrame();
    host.StartRoutine(Laps(name, 2));
}

Routine WaitGameSeconds(double seconds) {
    co_await WaitSeconds(seconds);
    Note("resumed");
}

Routine WaitRealSeconds(double seconds) {
    co_await WaitSecondsRealtime(seconds);
    Note("resumed");
}

// Both arguments are references into the test, which flips the flag and reads the count while the
// routine waits. Those variables must outlive the wait.
Routine WaitForFlag(const bool& flag, int& checks) {
    co_await WaitUntil([&] {
        ++checks;
        return flag;
    });
    Note("flag seen");
}

// Done once the flag it points at is set: the smallest thing with IsDone().
struct FlagDone {
    // A pointer, so that the test can set the flag after the wait has begun and copies of this
    // struct still see it.
    const bool* flag;
    bool IsDone() const { return *flag; }
};

// The awaited object is a temporary. It lives until the whole co_await expression is finished, so
// it can still be asked in later frames.
Routine WaitForTemporary(const bool& flag) {
    co_await FlagDone{&flag};
    Note("temporary done");
}

// Here the awaited object is a parameter, which the coroutine's frame keeps for as long as the
// routine lives.
Routine WaitForLvalue(FlagDone done) {
    co_await done;
    Note("lvalue done");
}

Routine WaitForRoutine(RoutineHandle other) {
    co_await other;
    Note("other finished");
}

// The result is read only after the wait, when the load has finished.
Routine WaitForLoad(LoadHandle<int> load) {
    co_await load;
    Note("loaded " + std::to_string(load.Result()));
}

// Suspends once before it returns or throws, so both outcomes happen in a later frame and not
// while the parent is still starting.
Routine Child(bool fail) {
    Note("child begins");
    co_await NextFrame();
    if (fail) throw std::runtime_error("child broke");
    Note("child ends");
}

// What the child throws comes out of the co_await expression, inside the try block. Since it is
// caught here, it never leaves the parent and the world has nothing to log.
Routine Parent(bool childFails) {
    Note("parent begins");
    try {
        co_await Child(childFails);
    } catch (const std::exception& e) {
        Note(std::string("parent caught: ") + e.what());
    }
    Note("parent ends");
}

// With atOnce the exception is thrown while StartRoutine is still running the first stretch.
// Otherwise it is thrown when the routine is resumed in the next frame.
Routine Throws(bool atOnce) {
    if (!atOnce) co_await NextFrame();
    throw std::runtime_error("engine stalled");
}

// The first question is asked as the wait begins and has to return false, or the routine would not
// suspend. The second, in the next frame, throws. The counter is a local of the coroutine, so the
// reference the lambda holds stays valid during the wait.
Routine PredicateThrowsLater() {
    int asked = 0;
    co_await WaitUntil([&asked]() -> bool {
        if (++asked > 1) throw std::runtime_error("sensor broke");
        return false;
    });
}

// Disabling its own host stops the routine while its code is still running. Its frame can go only
// once the code reaches a wait, so the first note appears and the last one must not.
Routine DisablesItself(Host& host) {
    FrameSentinel sentinel{"self"};
    co_await NextFrame();
    host.SetEnabled(false);
    Note("runs on to its next wait");
    co_await NextFrame();
    Note("never");
}

Routine DisablesOther(Host& other) {
    co_await NextFrame();
    other.SetEnabled(false);
}

// Asks for the load in its first stretch, which runs inside StartRoutine and outside any frame.
// The pending flag, read straight afterwards, tells whether the scene was replaced on the spot or
// later.
Routine LoadsScene(World& world) {
    world.LoadScene("test");
    Note(world.IsSceneLoadPending() ? "load deferred" : "load ran under the routine");
    co_await NextFrame();
    Note("still there until the end of the frame");
    co_await NextFrame();
    Note("never");
}

// Gives each test a world whose scene it fills through Spawn and advances through Frame. Tests
// compare the notes gathered since the last TakeNotes, so a call whose result is ignored simply
// drops what setup left behind.
class RoutineTest : public test::WorldTest {
protected:
    void SetUp() override {
        // SetUp runs for each test, but the type must be defined once per process. The static
        // initializer takes care of that.
        static const bool once = [] {
            DefineType<Host>("RoutineTest.Host").Base<Component>();
            return true;
        }();
        (void)once;
        TakeNotes();
        // Frames of 0.1 s would each exceed the catch-up limit at the default step; routines
        // do not depend on fixed steps, so one a second keeps them out of these cases.
        world.Time().fixedDeltaTime = 1.0;
    }

    // The reference is good only until the object is destroyed or its scene replaced; tests that
    // go beyond that hold a Ref.
    Host& Spawn(const std::string& name, GameObject* parent = nullptr) {
        GameObject& object = Build(
            name, [](GameObject& o) { o.AddComponent<Host>(); }, parent);
        return *object.GetComponent<Host>();
    }

    void Frame(double delta = 0.1) { world.Step(delta); }

    // One frame per entry; each must leave exactly these notes.
    void PlayFrames(const std::vector<std::vector<std::string>>& frames) {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            Frame();
            EXPECT_THAT(TakeNotes(), ElementsAreArray(frames[i]));
        }
    }
};

// [SECTION] Place in the frame

TEST_F(RoutineTest, StartedDuringAFrameRunsAtOnceThenAdvancesFromTheNextBetweenUpdateAndLateUpdate) {
    struct Case {
        const char* name;
        std::function<void(Host&)> start; // sets up what starts "R" during the first frame
    };
    const std::vector<Case> cases = {
        {"from Update: its next frame is the next one, not this frame's routine phase",
         [](Host& h) { h.onUpdate = [](Host& self) { self.StartRoutine(Laps("R", 2)); }; }},
        {"from another routine during the routine phase",
         [](Host& h) { h.StartRoutine(StartsAnother(h, "R")); }},
    };
    // Both cases must leave the same trace. In the first, "R lap 0" comes from inside Update; in
    // the second, from the routine phase that follows it. Had the new routine also advanced in
    // that same frame, "R lap 1" would stand before "Car.LateUpdate".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.LoadScene("test");
        Host& host = Spawn("Car");
        host.notePhases = true;
        c.start(host);
        PlayFrames({{"Car.Update", "R lap 0", "Car.LateUpdate"}});
        host.onUpdate = nullptr; // only the first Update starts one
        PlayFrames(
            {{"Car.Update", "R lap 1", "Car.LateUpdate"}, {"Car.Update", "R finished", "Car.LateUpdate"}});
    }
}

TEST_F(RoutineTest, StartedOutsideAFrameAdvancesInTheNextOneAndEndsWhenItReturns) {
    Host& host = Spawn("Car");
    RoutineHandle laps = host.StartRoutine(Laps("R", 2));
    EXPECT_THAT(TakeNotes(), ElementsAre("R lap 0")) << "runs at once up to its first wait";
    EXPECT_FALSE(laps.IsDone());
    // The empty third frame shows that a routine which has returned is not resumed again.
    PlayFrames({{"R lap 1"}, {"R finished"}, {}});
    EXPECT_TRUE(laps.IsDone());
    EXPECT_TRUE(RoutineHandle().IsDone()) << "a handle of no routine has nothing to wait for";
}

// [SECTION] Waits

TEST_F(RoutineTest, TimedWaitsCountScaledOrRealTimeAndAlwaysLastAFrame) {
    struct Case {
        const char* name;
        std::function<Routine()> routine;
        std::vector<double> timeScales; // one frame of 0.1 s each
        int resumesInFrame;             // 1-based; 0: not within these frames
    };
    // With frames of 0.1 s, a wait of 0.25 s has 0.1, 0.2 and then 0.3 s behind it, so it ends in
    // frame 3. At half speed each frame adds 0.05 s and it takes five. Four frozen frames followed
    // by three at full speed make frame 7.
    const std::vector<Case> cases = {
        {"game time at scale 1", [] { return WaitGameSeconds(0.25); }, {1, 1, 1, 1}, 3},
        {"game time at half speed", [] { return WaitGameSeconds(0.25); }, {0.5, 0.5, 0.5, 0.5, 0.5, 0.5}, 5},
        {"game time is frozen at scale 0", [] { return WaitGameSeconds(0.25); }, {0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"game time runs again after a freeze",
         [] { return WaitGameSeconds(0.25); },
         {0, 0, 0, 0, 1, 1, 1},
         7},
        {"real time runs at scale 0", [] { return WaitRealSeconds(0.25); }, {0, 0, 0, 0}, 3},
        {"an exact multiple of the delta", [] { return WaitGameSeconds(0.5); }, {1, 1, 1, 1, 1, 1}, 5},
        {"zero seconds still waits for the next frame", [] { return WaitGameSeconds(0.0); }, {1, 1}, 1},
        {"zero real seconds too", [] { return WaitRealSeconds(0.0); }, {0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new request under the same name replaces the old one. Without this, the scale a case
        // ended on would still hold while the next one starts its routine.
        world.TimeScales().Request("test", 1.0);
        Host& host = Spawn("Timer");
        host.StartRoutine(c.routine());
        int resumedIn = 0;
        for (std::size_t frame = 0; frame < c.timeScales.size(); ++frame) {
            // Set before the step, so that it already counts for the frame about to run.
            world.TimeScales().Request("test", c.timeScales[frame]);
            Frame();
            if (!TakeNotes().empty()) resumedIn = static_cast<int>(frame) + 1;
        }
        EXPECT_EQ(resumedIn, c.resumesInFrame);
        // In the frozen case the routine is still waiting here. Removing its object, with a frame
        // for the destroy to take effect, keeps it from resuming in the next case.
        world.Destroy(host.GetGameObject());
        Frame();
    }
}

TEST_F(RoutineTest, MemberRoutineStartedInStartBlinksOnGameTime) {
    Host& light = Spawn("Light");
    light.onStart = [](Host& self) { self.StartRoutine(self.Blink()); };
    // Started in the first frame at 0.1 s: blinks at 0.6 s and 1.1 s of game time.
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(light.blinks, 1);
    world.TimeScales().Request("test", 0.0);
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(light.blinks, 1) << "a paused game does not blink";
    world.TimeScales().Remove("test");
    // Ten frames brought game time to 1.0 s and the paused ones added nothing, so this single
    // frame reaches 1.1 s, when the second blink is due.
    Frame();
    EXPECT_EQ(light.blinks, 2);
}

// The counter tells how often the predicate is asked: once when the wait begins and once in each
// frame after that, up to and including the one in which it returns true.
TEST_F(RoutineTest, WaitUntilAsksOnceAFrameAndDoesNotSuspendWhenAlreadyTrue) {
    Host& host = Spawn("Gate");
    bool open = false;
    int checks = 0;
    host.StartRoutine(WaitForFlag(open, checks));
    EXPECT_EQ(checks, 1) << "asked once when it starts waiting";
    Frame();
    Frame();
    // One question at the start and one in each of the two frames.
    EXPECT_EQ(checks, 3);
    EXPECT_THAT(TakeNotes(), IsEmpty());
    open = true;
    Frame();
    EXPECT_THAT(TakeNotes(), ElementsAre("flag seen"));
    EXPECT_EQ(checks, 4);

    // The flag is still true from the first half, so this second routine finds its condition met
    // at the very first question.
    checks = 0;
    host.StartRoutine(WaitForFlag(open, checks));
    EXPECT_THAT(TakeNotes(), ElementsAre("flag seen")) << "already true: it goes on without waiting";
    EXPECT_EQ(checks, 1);
}

TEST_F(RoutineTest, WaitsForAnythingThatIsDoneAndForOtherRoutines) {
    Host& host = Spawn("Waiter");
    bool done = false;
    host.StartRoutine(WaitForTemporary(done));
    host.StartRoutine(WaitForLvalue(FlagDone{&done}));
    RoutineHandle laps = host.StartRoutine(Laps("Other", 2));
    // Started after the routine it waits for, and therefore asked after it in a frame. That is why
    // it notices the end of the laps in the same frame and not one later.
    host.StartRoutine(WaitForRoutine(laps));
    TakeNotes();
    Frame();
    EXPECT_THAT(TakeNotes(), ElementsAre("Other lap 1"));
    done = true;
    Frame();
    // Routines are advanced in the order they were started, and the notes follow that order.
    EXPECT_THAT(TakeNotes(),
                ElementsAre("temporary done", "lvalue done", "Other finished", "other finished"));

    bool stillClosed = false;
    host.StartRoutine(WaitForRoutine(RoutineHandle()));
    // This subject stays unfinished, so its routine must suspend and leave no note beside the one
    // from the empty handle.
    host.StartRoutine(WaitForLvalue(FlagDone{&stillClosed}));
    EXPECT_THAT(TakeNotes(), ElementsAre("other finished")) << "a finished subject does not suspend";
}

TEST_F(RoutineTest, WaitsForALoadToFinishOnTheMainThread) {
    Host& host = Spawn("Waiter");
    LoadHandle<int> load = world.Loader().Load("routine-test/answer", [] { return 42; });
    host.StartRoutine(WaitForLoad(load));
    // Blocks until the work is finished, so that the frame below surely finds the load done and
    // the test does not depend on thread timing.
    load.Wait();
    EXPECT_THAT(TakeNotes(), IsEmpty()) << "routines only advance in the frame";
    Frame();
    EXPECT_THAT(TakeNotes(), ElementsAre("loaded 42"));
}

TEST_F(RoutineTest, AwaitedRoutineRunsAsAStepAndItsExceptionReachesTheAwaiter) {
    struct Case {
        const char* name;
        bool childFails;
        std::vector<std::string> secondFrame;
    };
    const std::vector<Case> cases = {
        {"the parent goes on once the child returns", false, {"child ends", "parent ends"}},
        {"the parent can catch what the child throws", true, {"parent caught: child broke", "parent ends"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host& host = Spawn("Nest");
        // Stays empty in both cases: an exception the parent catches is not reported as an error
        // of the routine.
        test::LogCapture log;
        RoutineHandle parent = host.StartRoutine(Parent(c.childFails));
        EXPECT_THAT(TakeNotes(), ElementsAre("parent begins", "child begins"))
            << "both run to the first wait";
        // The child's last stretch and the rest of the parent run in the same frame; handing
        // control back costs no extra one.
        Frame();
        EXPECT_THAT(TakeNotes(), ElementsAreArray(c.secondFrame));
        EXPECT_TRUE(parent.IsDone());
        EXPECT_THAT(log.Lines(), IsEmpty());
    }
}

// [SECTION] Stopping

TEST_F(RoutineTest, StopsWithItsComponentAndNeverResumes) {
    struct Case {
        const char* name;
        // Acts on the wheel, a child of the car, and gets the handle of the wheel's routine for
        // the case that stops it by handle.
        std::function<void(World&, Host&, RoutineHandle)> stop;
    };
    const std::vector<Case> cases = {
        {"component disabled", [](World&, Host& h, RoutineHandle) { h.SetEnabled(false); }},
        {"object deactivated", [](World&, Host& h, RoutineHandle) { h.GetGameObject().SetActive(false); }},
        {"parent deactivated",
         [](World&, Host& h, RoutineHandle) { h.GetGameObject().Parent()->SetActive(false); }},
        {"component destroyed", [](World& w, Host& h, RoutineHandle) { w.Destroy(h); }},
        {"parent destroyed",
         [](World& w, Host& h, RoutineHandle) { w.Destroy(*h.GetGameObject().Parent()); }},
        {"scene replaced", [](World& w, Host&, RoutineHandle) { w.LoadScene("test"); }},
        {"StopRoutine", [](World&, Host& h, RoutineHandle r) { h.StopRoutine(r); }},
        {"StopAllRoutines", [](World&, Host& h, RoutineHandle) { h.StopAllRoutines(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.LoadScene("test");
        Host& car = Spawn("Car");
        Host& wheel = Spawn("Wheel", &car.GetGameObject());
        Host& radio = Spawn("Radio");
        world.DontDestroyOnLoad(radio.GetGameObject()); // outlives a scene replacement
        // Turns false once the wheel is destroyed, which the plain reference could not tell.
        Ref<Host> wheelRef = RefTo(wheel);
        RoutineHandle spin = wheel.StartRoutine(Forever("spin"));
        radio.StartRoutine(Forever("music"));
        // Lets both routines resume once, so that they are stopped in the middle of their loops
        // and not right after their start.
        Frame();
        TakeNotes();
        c.stop(world, wheel, spin);
        Frame(); // destroys take effect at its end
        // Only looks for the one note, because the music also ticks in this frame, and with a
        // deferred destroy the wheel's routine may tick once more before it is freed.
        EXPECT_THAT(TakeNotes(), ::testing::Contains("spin freed"));
        EXPECT_TRUE(spin.IsDone());
        // Undoes whatever the case switched off, to show that enabling again does not bring the
        // routine back. The car may be touched in here because the cases that destroy it destroy
        // its child too: a live wheel means a live car.
        if (wheelRef) {
            wheelRef->SetEnabled(true);
            wheelRef->GetGameObject().SetActive(true);
            car.GetGameObject().SetActive(true);
        }
        Frame();
        EXPECT_THAT(TakeNotes(), ElementsAre("music tick"))
            << "a stopped routine stays stopped, the others run";
        // The radio survives the LoadScene at the top of the loop, so it has to be removed by
        // hand, or its ticks would show up in the next case.
        world.Destroy(radio.GetGameObject());
        Frame();
        TakeNotes();
    }
}

// A routine may be started from Awake and runs at once up to its first wait. Each case then takes
// the component away in the same call, and the notes show how long the routine still lives.
TEST_F(RoutineTest, StartedInAwakeItStopsWhenItsComponentGoesBeforeBeingEnabled) {
    struct Case {
        const char* name;
        std::function<void(World&, Host&)> stop; // from Awake, after starting the routine
        std::vector<std::string> notes;          // over two frames
    };
    const std::vector<Case> cases = {
        {"disabled in Awake", [](World&, Host& h) { h.SetEnabled(false); }, {"spin tick", "spin freed"}},
        // Still there until the end of the frame, so it runs once more.
        {"destroyed in Awake",
         [](World& w, Host& h) { w.Destroy(h); },
         {"spin tick", "spin tick", "spin freed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineHandle spin;
        Build("Car", [&](GameObject& o) {
            o.AddComponent<Host>().onAwake = [&](Host& self) {
                spin = self.StartRoutine(Forever("spin"));
                c.stop(world, self);
            };
        });
        Frame();
        Frame();
        // The first tick comes from the start inside Awake. Disabling frees the routine without
        // another one, while a destroy lets the first frame tick again before its end frees it.
        // The second frame must add nothing in either case.
        EXPECT_THAT(TakeNotes(), ElementsAreArray(c.notes));
        EXPECT_TRUE(spin.IsDone());
    }
}

TEST_F(RoutineTest, StartedWhileItsComponentIsBuiltItIsStoppedWithAWarning) {
    test::LogCapture log;
    RoutineHandle laps;
    // StartRoutine is called inside the Build callback, before the component's Awake has run. The
    // caller still gets a handle, and it reports that it is done.
    Build("Early", [&](GameObject& o) { laps = o.AddComponent<Host>().StartRoutine(Laps("R", 3)); });
    EXPECT_TRUE(laps.IsDone());
    EXPECT_TRUE(log.Contains("warning: [Early (RoutineTest.Host)] StartRoutine:"))
        << ::testing::PrintToString(log.Lines());
    Frame();
    EXPECT_THAT(TakeNotes(), IsEmpty()) << "its body never ran";
}

TEST_F(RoutineTest, StopRoutineStopsOnlyThatRoutineOfThatComponent) {
    Host& car = Spawn("Car");
    Host& rival = Spawn("Rival");
    RoutineHandle engine = car.StartRoutine(Forever("engine"));
    RoutineHandle radio = car.StartRoutine(Forever("radio"));
    TakeNotes();
    // The handle belongs to a routine of the car, so this call on the rival must change nothing.
    rival.StopRoutine(engine);
    Frame();
    EXPECT_THAT(TakeNotes(), ElementsAre("engine tick", "radio tick"))
        << "another component's handle is ignored";
    car.StopRoutine(engine);
    EXPECT_THAT(TakeNotes(), ElementsAre("engine freed")) << "stopped at once, outside the frame too";
    Frame();
    EXPECT_THAT(TakeNotes(), ElementsAre("radio tick"));
    EXPECT_TRUE(engine.IsDone());
    EXPECT_FALSE(radio.IsDone());
}

// The start order matters, because routines advance in that order. DisablesItself comes first,
// then DisablesOther, and the victim last, so the victim's host is already disabled when its turn
// comes and no "victim tick" appears.
TEST_F(RoutineTest, RoutineThatStopsItselfRunsOnToItsNextWaitThenGoes) {
    Host& self = Spawn("Self");
    Host& killer = Spawn("Killer");
    Host& next = Spawn("Next");
    self.StartRoutine(DisablesItself(self));
    killer.StartRoutine(DisablesOther(next));
    RoutineHandle victim = next.StartRoutine(Forever("victim"));
    TakeNotes();
    Frame();
    EXPECT_THAT(TakeNotes(), ElementsAre("runs on to its next wait", "self freed", "victim freed"))
        << "a routine stopped earlier in the phase is not resumed later in it";
    EXPECT_TRUE(victim.IsDone());
    Frame();
    EXPECT_THAT(TakeNotes(), IsEmpty());
}

TEST_F(RoutineTest, SceneLoadAskedForByARoutineWaitsForTheEndOfTheFrame) {
    Host& host = Spawn("Host");
    RoutineHandle loader = host.StartRoutine(LoadsScene(world));
    EXPECT_THAT(TakeNotes(), ElementsAre("load deferred")) << "its scene is not torn down under it";
    Frame();
    EXPECT_THAT(TakeNotes(), ElementsAre("still there until the end of the frame"));
    EXPECT_TRUE(loader.IsDone());
    // Nothing fills the scene that was loaded, so a count of zero shows that the host went with
    // the old one.
    EXPECT_EQ(TestScene().RootCount(), 0u);
}

TEST_F(RoutineTest, StartedOnAComponentThatCannotRunItIsStoppedWithAWarning) {
    struct Case {
        const char* name;
        std::function<void(Host&)> prepare;
    };
    const std::vector<Case> cases = {
        {"disabled component", [](Host& h) { h.SetEnabled(false); }},
        {"inactive object", [](Host& h) { h.GetGameObject().SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host& host = Spawn("Parked");
        // Done before the routine is started, so the component is already unable to run it when
        // StartRoutine is called.
        c.prepare(host);
        test::LogCapture log;
        RoutineHandle laps = host.StartRoutine(Laps("R", 3));
        EXPECT_TRUE(laps.IsDone());
        EXPECT_TRUE(log.Contains("warning: [Parked (RoutineTest.Host)] StartRoutine:"))
            << ::testing::PrintToString(log.Lines());
        // Makes the component fit to run again, which shows that the refused routine was dropped
        // and not kept for later.
        host.SetEnabled(true);
        host.GetGameObject().SetActive(true);
        Frame();
        EXPECT_THAT(TakeNotes(), IsEmpty()) << "its body never ran";
    }
}

// [SECTION] Exceptions

TEST_F(RoutineTest, ExceptionIsLoggedNamingTheComponentAndEndsThatRoutineOnly) {
    struct Case {
        const char* name;
        // A factory, so that each case makes its coroutine only when it is about to start it.
        std::function<Routine()> routine;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"thrown when started", [] { return Throws(true); },
         "error: [Broken (RoutineTest.Host)] Routine threw: engine stalled"},
        {"thrown in a later frame", [] { return Throws(false); },
         "error: [Broken (RoutineTest.Host)] Routine threw: engine stalled"},
        {"thrown by a WaitUntil predicate", [] { return PredicateThrowsLater(); },
         "error: [Broken (RoutineTest.Host)] Routine threw: sensor broke"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the scene of the case before, so that its two hosts add no notes to this one.
        world.LoadScene("test");
        Host& broken = Spawn("Broken");
        // Only this host notes its phases, which shows that the component whose routine threw
        // still gets its Update and LateUpdate.
        broken.notePhases = true;
        Host& healthy = Spawn("Healthy");
        test::LogCapture log;
        RoutineHandle failing = broken.StartRoutine(c.routine());
        // Started after the failing routine on the same component, so it shows both that the
        // component keeps its other routines and that those later in the order still advance.
        broken.StartRoutine(Laps("same component", 3));
        healthy.StartRoutine(Laps("other component", 3));
        // Drops the first laps, which were noted as the routines started.
        TakeNotes();
        Frame();
        Frame();
        EXPECT_TRUE(failing.IsDone());
        EXPECT_TRUE(log.Contains(c.logged)) << ::testing::PrintToString(log.Lines());
        EXPECT_THAT(TakeNotes(), ElementsAre("Broken.Update", "same component lap 1", "other component lap 1",
                                             "Broken.LateUpdate", "Broken.Update", "same component lap 2",
                                             "other component lap 2", "Broken.LateUpdate"))
            << "its component and the other routines go on";
    }
}

} // namespace
} // namespace rl
