// Scene loads in the background, frame by frame: progress while the scene is prepared, activation
// held until allowed, then a Single load at the end of the frame, with the usual teardown and the
// persistent objects kept; preparation on the worker, and failures.

#include "engine/core/errors.h"
#include "engine/core/type_builder.h"
#include "engine/scene/async_scene_load.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/routine.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "tests/support/gate.h"
#include "tests/support/log_capture.h"
#include "tests/support/notes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace rl {
namespace {

using namespace test;

using ::testing::DoubleEq;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Notes its lifecycle, and in LateUpdate which scene is active, so that a trace shows where in
// the frame the activation falls.
class ScenePart final : public Component {
public:
    // Off by default, so that a trace holds lifecycle notes alone unless a test asks for the frame
    // position as well.
    bool noteLateUpdate = false;
    // Runs in every Update while set, which lets a test act from inside a frame.
    std::function<void()> onUpdate;

    // Takes the operation by value, so the suspended routine has its own handle rather than a
    // reference to a test's local. The note is written when the routine resumes, which is the
    // frame after the activation.
    Routine AwaitLoad(SceneLoadOperation load) {
        co_await load;
        Note(GetGameObject().Name() + " saw the load done");
    }

protected:
    void Awake() override { Note(GetGameObject().Name() + ".Awake"); }
    void Update() override {
        if (onUpdate) onUpdate();
    }
    // Dereferences the active scene, so the flag may be set only while there is one; after a
    // failed build there is none.
    void LateUpdate() override {
        if (noteLateUpdate)
            Note(GetGameObject().Name() + ".LateUpdate in " + GetWorld().ActiveScene()->Name());
    }
    void OnDisable() override { Note(GetGameObject().Name() + ".OnDisable"); }
    void OnDestroy() override { Note(GetGameObject().Name() + ".OnDestroy"); }
};

// The returned component belongs to its object, so the reference is good only until the scene
// holding that object is torn down.
ScenePart& AddPart(Scene& scene, const std::string& name) {
    return scene.CreateGameObject(name).AddComponent<ScenePart>();
}

// Starts each test in "menu" with two parts: Menu, which a Single load destroys, and Music, which
// survives it. Comparing the two shows what a load tears down and what it keeps.
class AsyncSceneLoadTest : public ::testing::Test {
protected:
    AsyncSceneLoadTest() {
        // The fixture is constructed anew for each test, but the type is to be registered once per
        // process; the static initialiser sees to that.
        static const bool once = [] {
            DefineType<ScenePart>("AsyncSceneLoadTest.ScenePart").Base<Component>();
            return true;
        }();
        (void)once;
        world.RegisterScene("menu", [](Scene& s) { AddPart(s, "Menu"); });
        world.RegisterScene("track", [](Scene& s) { AddPart(s, "Track"); });
        // Outside a frame LoadScene acts at once, which is why the next line can already read the
        // new scene.
        world.LoadScene("menu");
        // Menu is the only root its builder makes, hence index 0. The pointer dangles as soon as
        // another scene replaces this one.
        menu = world.ActiveScene()->Root(0).GetComponent<ScenePart>();
        music = &AddPart(*world.ActiveScene(), "Music");
        // Moves Music to the persistent scene, so this pointer stays usable across the loads in
        // the tests.
        world.DontDestroyOnLoad(music->GetGameObject());
        // Drops the Awake notes of the set-up, so each test's trace starts empty.
        TakeNotes();
    }

    // A scene read off the main thread: waits for `go`, reports half way, waits for `finish`.
    void RegisterCanyon() {
        // Whether the preparation waits depends on the calling thread, so one registration serves
        // both LoadSceneAsync and LoadScene. The lambda uses the fixture's members from the
        // worker.
        world.RegisterPreparedScene("canyon", [this](LoadProgress& progress) {
            ++preparations;
            preparedOn = std::this_thread::get_id();
            // The main thread is the one that opens the gates, so waiting for them there would
            // block it; LoadScene therefore runs straight through.
            if (std::this_thread::get_id() != mainThread) {
                // A gate that is not opened in time becomes a failed load with a readable message,
                // instead of a worker that hangs.
                if (!go.WaitOpen()) throw std::runtime_error("never let go");
                // Reported before the gate opens, so a test woken by `halfway` already finds the
                // new progress.
                progress.Report(0.5);
                halfway.Open();
                if (!finish.WaitOpen()) throw std::runtime_error("never let finish");
            }
            if (failPreparation) throw std::runtime_error("corrupt canyon file");
            // The builder runs later, when this local is gone, so it captures a copy. The name
            // "Canyon Arch" in a trace thus proves that the prepared data got through.
            std::string landmark = "Arch";
            return SceneBuilder([landmark](Scene& s) { AddPart(s, "Canyon " + landmark); });
        });
    }

    // Frames until the operation is prepared; false if the worker never got there.
    bool StepUntilPrepared(const SceneLoadOperation& load) {
        // The deadline is in real time because the worker runs in real time, however many
        // simulated frames go by.
        const auto giveUp = std::chrono::steady_clock::now() + kGenerousWait;
        // Progress 1.0 ends the loop too, so a true result can also mean a load that has already
        // activated or failed; callers check which.
        while (load.Progress() < 0.9) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            Frame();
            std::this_thread::yield();
        }
        return true;
    }

    void Frame() { world.Step(0.01); }
    // "none" stands for having no active scene, the state a failed builder leaves behind.
    std::string Active() const { return world.ActiveScene() ? world.ActiveScene()->Name() : "none"; }

    // Declared before the world, which is given its address, so it is constructed first and
    // destroyed last.
    MemoryKeyValueStore store;
    // No clock is given, so time moves only through Step.
    World world{{&store, nullptr, {}}};
    ScenePart* menu = nullptr;
    ScenePart* music = nullptr;

    const std::thread::id mainThread = std::this_thread::get_id();
    // Atomic because the worker increments it. `preparedOn` is a plain value, so the tests read it
    // only after the preparation has ended.
    std::atomic<int> preparations{0};
    std::thread::id preparedOn;
    bool failPreparation = false;
    // The gates are passed in the order go, halfway, finish: the test opens the first and last,
    // the worker the middle one. An opened gate stays open, so a later preparation in the same
    // test passes without waiting.
    Gate go;
    Gate halfway;
    Gate finish;
};

TEST_F(AsyncSceneLoadTest, SceneIsHeldUntilAllowedThenActivatedAtTheEndOfThatFrame) {
    SceneLoadOperation load = world.LoadSceneAsync("track");
    // Runs on Music because Menu is destroyed by the very load being awaited.
    music->StartRoutine(music->AwaitLoad(load));
    EXPECT_EQ(load.SceneName(), "track");
    EXPECT_EQ(load.Progress(), 0.0);
    EXPECT_FALSE(load.SceneActivationAllowed()) << "held by default";

    Frame();
    EXPECT_THAT(load.Progress(), DoubleEq(0.9)) << "nothing to prepare: ready at the next frame";
    // A hundred frames show that no amount of waiting activates a held scene.
    for (int i = 0; i < 100; ++i)
        Frame();
    EXPECT_THAT(load.Progress(), DoubleEq(0.9));
    EXPECT_FALSE(load.IsDone());
    EXPECT_EQ(Active(), "menu");
    EXPECT_EQ(world.FindScene("track"), nullptr);
    EXPECT_THAT(TakeNotes(), IsEmpty()) << "nothing of the new scene exists while held";

    menu->noteLateUpdate = true;
    // Allowed from Update, so the LateUpdate note that follows proves the activation does not
    // happen on the spot. Menu is destroyed at the end of this frame, and neither the hook nor the
    // pointer is used again.
    menu->onUpdate = [&] { load.AllowSceneActivation(true); };
    Frame();
    EXPECT_THAT(TakeNotes(),
                ElementsAre("Menu.LateUpdate in menu", "Menu.OnDisable", "Menu.OnDestroy", "Track.Awake"))
        << "activated after LateUpdate, at the end of the frame that allowed it, old scene torn down first";
    EXPECT_TRUE(load.IsDone());
    EXPECT_EQ(load.Progress(), 1.0);
    EXPECT_TRUE(load.Error().empty());
    EXPECT_EQ(Active(), "track");
    EXPECT_EQ(world.FindScene("menu"), nullptr);
    EXPECT_TRUE(music->IsActiveAndEnabled()) << "kept with DontDestroyOnLoad, untouched";
    EXPECT_EQ(&music->GetGameObject().GetScene(), &world.PersistentScene());

    // The waiting routine resumes in the frame after the activation, which is why its note was not
    // in the trace above.
    Frame();
    EXPECT_THAT(TakeNotes(), ElementsAre("Music saw the load done"));
}

TEST_F(AsyncSceneLoadTest, AllowedBeforeItIsPreparedActivatesAtTheEndOfTheFrameItIsPrepared) {
    SceneLoadOperation load = world.LoadSceneAsync("track");
    load.AllowSceneActivation(true);
    Frame();
    EXPECT_TRUE(load.IsDone());
    EXPECT_EQ(Active(), "track");
    // An unregistered name is refused at the call itself, not reported later through Error().
    EXPECT_THROW((void)world.LoadSceneAsync("moon"), ArgumentError);
    // A default-constructed operation belongs to no load, so asking about it throws.
    EXPECT_THROW((void)SceneLoadOperation().IsDone(), InvalidOperationError);
}

TEST_F(AsyncSceneLoadTest, PreparedSceneIsReadOnTheWorkerAndItsResultReachesTheBuilder) {
    RegisterCanyon();
    SceneLoadOperation load = world.LoadSceneAsync("canyon");
    // Requested while the worker is still held at `go`, so the first preparation is surely in
    // progress and can be shared.
    SceneLoadOperation again = world.LoadSceneAsync("canyon");
    EXPECT_EQ(load.Progress(), 0.0);
    go.Open();
    ASSERT_TRUE(halfway.WaitOpen());
    // The reported 0.5 is scaled into the preparing share: 0.5 * 0.9 = 0.45. The worker now waits
    // for `finish`, so the value cannot move during the frame that follows.
    EXPECT_THAT(load.Progress(), DoubleEq(0.45)) << "preparing is the first 0.9";
    Frame();
    EXPECT_THAT(load.Progress(), DoubleEq(0.45));

    finish.Open();
    ASSERT_TRUE(StepUntilPrepared(load));
    EXPECT_THAT(load.Progress(), DoubleEq(0.9));
    EXPECT_NE(preparedOn, mainThread);
    EXPECT_EQ(preparations, 1) << "two requests share one preparation";
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(Active(), "menu") << "held";
    TakeNotes();

    // Permission belongs to the request, not to the scene: allowing the second activates it while
    // the first, with the same preparation, stays held.
    again.AllowSceneActivation(true);
    Frame();
    EXPECT_THAT(TakeNotes(), ElementsAre("Menu.OnDisable", "Menu.OnDestroy", "Canyon Arch.Awake"));
    EXPECT_EQ(Active(), "canyon");
    EXPECT_TRUE(again.IsDone());
    EXPECT_FALSE(load.IsDone()) << "the other request is still held";

    // Prepares afresh and overwrites `preparedOn`, which held the worker's id until now.
    world.LoadScene("canyon");
    EXPECT_EQ(preparedOn, mainThread) << "LoadScene prepares on the main thread";
    EXPECT_EQ(world.ActiveScene()->Root(0).Name(), "Canyon Arch");
}

TEST_F(AsyncSceneLoadTest, PreparedScenesLoadingAtTheSameTimeEachBuildTheirOwn) {
    for (const char* name : {"dunes", "coast"})
        world.RegisterPreparedScene(name, [name](LoadProgress&) {
            return SceneBuilder([name](Scene& s) { AddPart(s, std::string(name) + " ground"); });
        });
    SceneLoadOperation dunes = world.LoadSceneAsync("dunes");
    SceneLoadOperation coast = world.LoadSceneAsync("coast");
    // Activated in the reverse of the order requested, so results handed out by order rather than
    // by scene would show up as the wrong ground.
    for (SceneLoadOperation* load : {&coast, &dunes}) {
        SCOPED_TRACE(load->SceneName());
        ASSERT_TRUE(StepUntilPrepared(*load));
        load->AllowSceneActivation(true);
        Frame();
        ASSERT_TRUE(load->IsDone());
        EXPECT_EQ(Active(), load->SceneName());
        EXPECT_EQ(world.ActiveScene()->Root(0).Name(), load->SceneName() + " ground");
    }
}

TEST_F(AsyncSceneLoadTest, FailedLoadReportsItsErrorAndLeavesTheGameRunning) {
    struct Case {
        const char* name;
        // Runs after RegisterCanyon, so a registration made here replaces the working one.
        std::function<void()> breakIt;
        const char* error;
        std::string activeAfter;
    };
    const std::vector<Case> cases = {
        {"preparation throws", [this] { failPreparation = true; }, "preparing it threw: corrupt canyon file",
         "menu"},
        // A Single load tears the old scene down before building, as LoadScene does.
        {"builder throws",
         [this] {
             world.RegisterScene("canyon", [](Scene&) { throw std::runtime_error("no ground mesh"); });
         },
         "building it threw: no ground mesh", "none"},
        {"builder throws what is not a std::exception",
         [this] { world.RegisterScene("canyon", [](Scene&) { throw 42; }); },
         "building it threw an exception that is not a std::exception", "none"},
        // Nothing to build with: the loaded scene is kept rather than torn down for nothing.
        {"preparation makes no builder",
         [this] { world.RegisterPreparedScene("canyon", [](LoadProgress&) { return SceneBuilder(); }); },
         "its preparation made no builder", "menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before leaves "canyon" active, so each case starts again from a loaded menu.
        // This also leaves the fixture's `menu` pointer dangling; only `music` is used here.
        world.LoadScene("menu");
        RegisterCanyon();
        // Both gates are opened beforehand, so the worker runs through without a handshake.
        go.Open();
        finish.Open();
        c.breakIt();
        test::LogCapture log;
        SceneLoadOperation load = world.LoadSceneAsync("canyon");
        load.AllowSceneActivation(true);
        // Waits for IsDone, since a failure ends the operation too; the deadline keeps a stuck
        // worker from looping the test forever.
        const auto giveUp = std::chrono::steady_clock::now() + kGenerousWait;
        while (!load.IsDone() && std::chrono::steady_clock::now() < giveUp)
            Frame();
        ASSERT_TRUE(load.IsDone());
        EXPECT_EQ(load.Error(), c.error);
        // A failed load also ends at 1.0 and done, so only Error() tells it from a success.
        EXPECT_EQ(load.Progress(), 1.0);
        EXPECT_EQ(Active(), c.activeAfter);
        EXPECT_TRUE(log.Contains("Loading scene 'canyon' asynchronously failed: " + std::string(c.error)))
            << ::testing::PrintToString(log.Lines());
        Frame();
        EXPECT_TRUE(music->IsActiveAndEnabled());
        EXPECT_EQ(Active(), c.activeAfter) << "a failed load does not come back in a later frame";

        // Both ways of breaking the scene are undone, the flag here and the registration on the
        // next line, so the retry can succeed only if nothing of the failure was kept.
        failPreparation = false;
        RegisterCanyon();
        SceneLoadOperation retry = world.LoadSceneAsync("canyon");
        retry.AllowSceneActivation(true);
        // Activation is already allowed, so the frame that finds the scene prepared also activates
        // it, and the check below needs no further frame.
        ASSERT_TRUE(StepUntilPrepared(retry));
        EXPECT_EQ(Active(), "canyon") << "a failed preparation is not kept";
    }
}

} // namespace
} // namespace rl
