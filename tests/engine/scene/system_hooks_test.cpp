// Engine systems in the frame: where each hook runs among the component callbacks (with several
// fixed steps, with none, across destroys, scene loads and quit), the interpolation factor they
// are given, pause, exceptions, and systems outliving every scene and the world's teardown.

#include "engine/core/errors.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/scene/engine_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "tests/support/log_capture.h"
#include "tests/support/notes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Notes "<name>.<Hook>" for every hook, then runs the test's extra work for it, if any.
class RecordingSystem final : public IEngineSystem {
public:
    explicit RecordingSystem(std::string name)
        : _name(std::move(name)) {}
    // Shows when the world releases the system, and in which order when there are several.
    ~RecordingSystem() override { Note(_name + " destroyed"); }

    // Keyed by the text noted for the hook, so a pause is found under "OnPause(true)" or
    // "OnPause(false)". A hook without an entry is only noted.
    std::map<std::string, std::function<void(World&)>, std::less<>> on;
    // One entry for each OnRender, so the last one belongs to the latest frame.
    std::vector<double> interpolations;

    std::string Name() const override { return _name; }
    void OnFrameStart(World& world) override { Record(world, "OnFrameStart"); }
    void OnFixedStep(World& world) override { Record(world, "OnFixedStep"); }
    void OnFixedStepResults(World& world) override { Record(world, "OnFixedStepResults"); }
    void OnFixedStepEvents(World& world) override { Record(world, "OnFixedStepEvents"); }
    void OnAdvanceTweens(World& world) override { Record(world, "OnAdvanceTweens"); }
    void OnLateUpdate(World& world) override { Record(world, "OnLateUpdate"); }
    void OnRender(World& world, double interpolation) override {
        interpolations.push_back(interpolation);
        Record(world, "OnRender");
    }
    void OnRenderUi(World& world) override { Record(world, "OnRenderUi"); }
    void OnFrameEnd(World& world) override { Record(world, "OnFrameEnd"); }
    void OnPause(World& world, bool paused) override {
        Record(world, paused ? "OnPause(true)" : "OnPause(false)");
    }

private:
    // The note is made before the extra work runs. A hook that throws has therefore still left its
    // note, and whatever its work causes stands after it in the trace. An exception is not caught
    // here but goes on to the world.
    void Record(World& world, const std::string& hook) {
        Note(_name + "." + hook);
        if (auto it = on.find(hook); it != on.end()) it->second(world);
    }

    std::string _name;
};

// Notes the callbacks that frame the systems' hooks, by "<object name>.<Callback>".
class Probe final : public Component {
public:
    std::function<void(Probe&)> onUpdate;

protected:
    void Awake() override { Record("Awake"); }
    void Start() override { Record("Start"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void Update() override {
        Record("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDestroy() override {
        Record("OnDestroy");
        // Leaves a second note only if the systems can still be found while the component is being
        // destroyed, be it by a destroy, a scene load or the end of the world.
        if (GetWorld().FindSystem<RecordingSystem>()) Record("OnDestroy found a system");
    }
    void OnApplicationPause(bool paused) override {
        Record(paused ? "OnApplicationPause(true)" : "OnApplicationPause(false)");
    }

private:
    void Record(const std::string& callback) { Note(GetGameObject().Name() + "." + callback); }
};

// Starts each test with the scene "Track" loaded and the systems A and B added in that order. Each
// scene holds one object, named after it, with a Probe.
class SystemHooksTest : public ::testing::Test {
protected:
    SystemHooksTest() {
        static const bool once = [] {
            DefineType<Probe>("SystemHooksTest.Probe").Base<Component>();
            return true;
        }();
        (void)once;
        world = std::make_unique<World>(WorldServices{&store, nullptr, {}});
        for (const char* name : {"Track", "Garage"})
            world->RegisterScene(name, [this, name](Scene& scene) {
                // Runs each time one of the scenes is loaded, so the pointer moves on to the new
                // scene's probe. Between the end of a scene and the next load it must not be used.
                probe = &scene.CreateGameObject(name).AddComponent<Probe>();
            });
        world->LoadScene("Track");
        a = &world->AddSystem(std::make_unique<RecordingSystem>("A"));
        b = &world->AddSystem(std::make_unique<RecordingSystem>("B"));
        // Drops the note of Track's Awake. Its Start is still to come and belongs to the first
        // frame a test steps.
        TakeNotes();
    }

    MemoryKeyValueStore store;
    // Held by pointer so that a test can end the world early. It is declared after the store it
    // uses, so it is destroyed before it.
    std::unique_ptr<World> world;
    Probe* probe = nullptr;
    // The world owns both systems; these pointers are good only as long as it exists.
    RecordingSystem* a = nullptr;
    RecordingSystem* b = nullptr;
};

// The cases are one continuous run of the same world, so their order matters: scene, time scale,
// probe hook and unspent fixed time pass from one to the next.
TEST_F(SystemHooksTest, HooksRunAtTheirPlacesOfTheFrame) {
    // The length of one fixed step. A first frame of 2.5 steps therefore runs two and carries half
    // a step over.
    const double s = 1.0 / 60.0;
    struct Case {
        const char* name;
        std::function<void()> before;
        double delta;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"two fixed steps: each is followed by every system's step, then results, then events",
         [] {},
         2.5 * s,
         {"A.OnFrameStart", "B.OnFrameStart", "Track.Start",
          //
          "Track.FixedUpdate", "A.OnFixedStep", "B.OnFixedStep", "A.OnFixedStepResults",
          "B.OnFixedStepResults", "A.OnFixedStepEvents", "B.OnFixedStepEvents",
          //
          "Track.FixedUpdate", "A.OnFixedStep", "B.OnFixedStep", "A.OnFixedStepResults",
          "B.OnFixedStepResults", "A.OnFixedStepEvents", "B.OnFixedStepEvents",
          //
          "Track.Update", "A.OnAdvanceTweens", "B.OnAdvanceTweens", "Track.LateUpdate", "A.OnLateUpdate",
          "B.OnLateUpdate", "A.OnRender", "B.OnRender", "A.OnRenderUi", "B.OnRenderUi", "A.OnFrameEnd",
          "B.OnFrameEnd"}},
        {"time scale 0: no fixed step, everything else",
         [&] { world->TimeScales().Request("test", 0.0); },
         s,
         {"A.OnFrameStart", "B.OnFrameStart", "Track.Update", "A.OnAdvanceTweens", "B.OnAdvanceTweens",
          "Track.LateUpdate", "A.OnLateUpdate", "B.OnLateUpdate", "A.OnRender", "B.OnRender", "A.OnRenderUi",
          "B.OnRenderUi", "A.OnFrameEnd", "B.OnFrameEnd"}},
        {"a scene load: the frame end follows it, and the systems stay",
         [&] {
             // Lifts the freeze the case before asked for. The half step carried from the first
             // case and this frame's whole one make 1.5, so exactly one fixed step runs.
             world->TimeScales().Request("test", 1.0);
             // The load is asked for in Update, yet Track still gets its LateUpdate and is
             // rendered. It is replaced only after the last render hook.
             probe->onUpdate = [](Probe& self) { self.GetWorld().LoadScene("Garage"); };
         },
         s,
         {"A.OnFrameStart",       "B.OnFrameStart",      "Track.FixedUpdate",
          "A.OnFixedStep",        "B.OnFixedStep",       "A.OnFixedStepResults",
          "B.OnFixedStepResults", "A.OnFixedStepEvents", "B.OnFixedStepEvents",
          "Track.Update",         "A.OnAdvanceTweens",   "B.OnAdvanceTweens",
          "Track.LateUpdate",     "A.OnLateUpdate",      "B.OnLateUpdate",
          "A.OnRender",           "B.OnRender",          "A.OnRenderUi",
          "B.OnRenderUi",         "Track.OnDestroy",     "Track.OnDestroy found a system",
          "Garage.Awake",         "A.OnFrameEnd",        "B.OnFrameEnd"}},
        {"the loaded scene's first frame",
         [] {},
         s,
         {"A.OnFrameStart",      "B.OnFrameStart",      "Garage.Start",         "Garage.FixedUpdate",
          "A.OnFixedStep",       "B.OnFixedStep",       "A.OnFixedStepResults", "B.OnFixedStepResults",
          "A.OnFixedStepEvents", "B.OnFixedStepEvents", "Garage.Update",        "A.OnAdvanceTweens",
          "B.OnAdvanceTweens",   "Garage.LateUpdate",   "A.OnLateUpdate",       "B.OnLateUpdate",
          "A.OnRender",          "B.OnRender",          "A.OnRenderUi",         "B.OnRenderUi",
          "A.OnFrameEnd",        "B.OnFrameEnd"}},
        {"a destroy and a quit: the frame end follows both",
         [&] {
             // By now this is Garage's probe, because loading that scene set the pointer anew.
             probe->onUpdate = [](Probe& self) {
                 self.GetWorld().Destroy(self.GetGameObject());
                 // The object is both destroyed and caught by the quit, but its OnDestroy must
                 // appear only once.
                 self.GetWorld().Quit();
             };
             // Stays in force for the last case too, which is why neither of the two lists a fixed
             // step.
             world->TimeScales().Request("test", 0.0);
         },
         s,
         {"A.OnFrameStart", "B.OnFrameStart", "Garage.Update", "A.OnAdvanceTweens", "B.OnAdvanceTweens",
          "Garage.LateUpdate", "A.OnLateUpdate", "B.OnLateUpdate", "A.OnRender", "B.OnRender", "A.OnRenderUi",
          "B.OnRenderUi", "Garage.OnDestroy", "Garage.OnDestroy found a system", "A.OnFrameEnd",
          "B.OnFrameEnd"}},
        {"after the quit the systems still run",
         [] {},
         s,
         {"A.OnFrameStart", "B.OnFrameStart", "A.OnAdvanceTweens", "B.OnAdvanceTweens", "A.OnLateUpdate",
          "B.OnLateUpdate", "A.OnRender", "B.OnRender", "A.OnRenderUi", "B.OnRenderUi", "A.OnFrameEnd",
          "B.OnFrameEnd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        world->Step(c.delta);
        EXPECT_THAT(TakeNotes(), ElementsAreArray(c.expected));
    }
}

TEST_F(SystemHooksTest, RenderGetsTheInterpolationBetweenTheLastTwoSteps) {
    const double s = 1.0 / 60.0;
    struct Case {
        const char* name;
        double timeScale;
        double delta;
        double interpolation;
    };
    // What one case leaves unspent counts for the next: 2.5 steps leave 0.5, a quarter more makes
    // 0.75, and frozen time adds nothing. Then 0.75 + 1.25 = 2 runs two steps and leaves 0. Ten
    // seconds would be 600 steps, far more than a frame may run; the whole steps left over are
    // dropped and only the half remains.
    const std::vector<Case> cases = {
        {"half a step carried", 1.0, 2.5 * s, 0.5},
        {"a quarter more", 1.0, 0.25 * s, 0.75},
        {"frozen time holds it", 0.0, s, 0.75},
        {"whole steps carry nothing", 1.0, 1.25 * s, 0.0},
        {"a dropped backlog keeps the fraction", 1.0, 10.0 + 0.5 * s, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->TimeScales().Request("test", c.timeScale);
        world->Step(c.delta);
        // Sums of fractions of 1/60 are not exact in floating point, hence the tolerance.
        EXPECT_NEAR(a->interpolations.back(), c.interpolation, 1e-6);
        EXPECT_DOUBLE_EQ(world->Time().interpolation, a->interpolations.back());
    }
}

TEST_F(SystemHooksTest, FocusLossSeenByASystemPausesComponentsThenSystems) {
    // A window system learns of focus changes with its events, at the start of a frame.
    bool focused = true;
    // Holds the flag by reference, so changing it below steers the next frame. SetPaused tells
    // everyone before it returns, so all pause notes stand between the frame start of A and that
    // of B.
    a->on["OnFrameStart"] = [&focused](World& owner) { owner.SetPaused(!focused); };
    focused = false;
    world->Step(0.0);
    std::vector<std::string> notes = TakeNotes();
    // Guards the range below, which would reach past the end of a shorter list.
    ASSERT_GE(notes.size(), 5u);
    EXPECT_THAT(std::vector(notes.begin(), notes.begin() + 5),
                ElementsAre("A.OnFrameStart", "Track.OnApplicationPause(true)", "A.OnPause(true)",
                            "B.OnPause(true)", "B.OnFrameStart"));
    focused = true;
    world->Step(0.0);
    notes = TakeNotes();
    EXPECT_THAT(std::vector(notes.begin(), notes.begin() + 4),
                ElementsAre("A.OnFrameStart", "Track.OnApplicationPause(false)", "A.OnPause(false)",
                            "B.OnPause(false)"));
}

TEST_F(SystemHooksTest, AThrowingHookOrRaisedCallbackIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    a->on["OnFixedStep"] = [](World&) { throw std::runtime_error("solver diverged"); };
    // A contact event raised from the events pass: guarded, and its scene load deferred.
    a->on["OnFixedStepEvents"] = [this](World& owner) {
        // InvokeCallback catches and logs what the callback throws, so the hook itself continues
        // and the note below is still made. The load asked for inside it must not replace the
        // scene while the callback runs.
        owner.InvokeCallback(*probe, "OnContact", [&owner] {
            owner.LoadScene("Garage");
            throw std::runtime_error("no such wheel");
        });
        Note(owner.ActiveScene()->Name() + " still active");
    };
    // Exactly one fixed step, so each of the two errors is logged once.
    world->Step(1.0 / 60.0);
    EXPECT_THAT(
        log.Lines(),
        ElementsAre(HasSubstr("error: [A system] OnFixedStep threw: solver diverged"),
                    HasSubstr("error: [Track (SystemHooksTest.Probe)] OnContact threw: no such wheel")));
    const std::vector<std::string> notes = TakeNotes();
    EXPECT_THAT(notes, testing::Contains("B.OnFixedStep")) << "the next system still steps";
    EXPECT_THAT(notes, testing::Contains("Track still active"));
    EXPECT_EQ(world->ActiveScene()->Name(), "Garage") << "loaded at the end of the frame";
}

TEST_F(SystemHooksTest, SystemsOutliveEverySceneAndGoLastInReverseOrder) {
    // Gets the probe's Start over with, so that only the notes of the teardown are left to
    // compare.
    world->Step(0.0);
    TakeNotes();
    // From here on the pointers to the probe and to both systems are dangling, so only the notes
    // may be used.
    world.reset();
    // The scene goes first, while its component can still find a system. Only then are the systems
    // released, the last one added first.
    EXPECT_THAT(TakeNotes(), ElementsAre("Track.OnDestroy", "Track.OnDestroy found a system", "B destroyed",
                                         "A destroyed"));
}

TEST_F(SystemHooksTest, ASystemAddedByAHookJoinsFromTheNextHookAndIsFound) {
    // The hook runs once for each fixed step, and each run would add another C, so the test steps
    // exactly one.
    a->on["OnFixedStep"] = [](World& owner) { owner.AddSystem(std::make_unique<RecordingSystem>("C")); };
    world->Step(1.0 / 60.0); // one fixed step
    const std::vector<std::string> notes = TakeNotes();
    ASSERT_GE(notes.size(), 10u);
    // Skips the two frame starts, Track's Start and its FixedUpdate. C is missing from the hook
    // that added it and appears, after A and B, from OnFixedStepResults on.
    EXPECT_THAT(std::vector(notes.begin() + 4, notes.begin() + 10),
                ElementsAre("A.OnFixedStep", "B.OnFixedStep", "A.OnFixedStepResults", "B.OnFixedStepResults",
                            "C.OnFixedStepResults", "A.OnFixedStepEvents"));
    EXPECT_EQ(world->FindSystem<RecordingSystem>(), a) << "the first registered";
    EXPECT_THROW(world->AddSystem(std::unique_ptr<RecordingSystem>()), ArgumentNullError);
}

} // namespace
} // namespace rl::test
