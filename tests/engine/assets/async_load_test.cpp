// Loads on the worker thread: one job per live key, progress, finishing and callbacks on the main
// thread at the start of a frame, failures that are not kept, Wait, and a world that goes with
// jobs still on the worker.

#include "engine/core/async_load.h"
#include "engine/core/errors.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "tests/support/gate.h"
#include "tests/support/log_capture.h"
#include "tests/support/world_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace rl {
namespace {

using namespace test;

using ::testing::ElementsAre;

// Frames until `done` holds; false if the worker never got there.
bool StepUntil(World& world, const std::function<bool()>& done) {
    // Fixed once for the whole loop and read from the steady clock, so a change of the system time
    // neither shortens nor stretches the wait.
    const auto giveUp = std::chrono::steady_clock::now() + kGenerousWait;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        // Loads finish on this thread at the start of a frame, so the loop has to step the world;
        // only sleeping would leave `done` false until the deadline.
        world.Step(0.01);
        std::this_thread::yield();
    }
    return true;
}

class AsyncLoadTest : public test::WorldTest {
protected:
    AsyncLoader& Loader() { return world.Loader(); }

    // Set while the fixture is built, on the thread that also runs the test body, so a job or
    // callback can compare its own thread with it.
    const std::thread::id mainThread = std::this_thread::get_id();
    // Atomic because job functions add to it on the worker while the test body polls or reads it.
    std::atomic<int> runs{0};
};

TEST_F(AsyncLoadTest, RequestsForALiveKeyShareOneJob) {
    Gate go;
    // Held at the gate, the job is still unfinished while the second request, both callbacks and
    // the request of another type are made.
    auto slow = [&] {
        ++runs;
        // A gate that does not open in time becomes a failed load, so the test reports a failure
        // and the job does not return 7 as if all went well.
        if (!go.WaitOpen()) throw std::runtime_error("never let go");
        return 7;
    };
    LoadHandle<int> first = Loader().Load("cars/coupe", slow);
    LoadHandle<int> second = Loader().Load("cars/coupe", [&] {
        ++runs;
        return 8;
    });
    std::vector<std::string> completed;
    first.OnCompleted(
        [&](const LoadHandle<int>& h) { completed.push_back("first " + std::to_string(h.Result())); });
    second.OnCompleted(
        [&](const LoadHandle<int>& h) { completed.push_back("second " + std::to_string(h.Result())); });
    // The key is held as an int load here, so asking for a string must throw at the request
    // itself, while the job is still waiting.
    EXPECT_THROW((void)Loader().Load("cars/coupe", [] { return std::string("coupe"); }),
                 InvalidOperationError)
        << "a key names one result type";

    go.Open();
    ASSERT_TRUE(StepUntil(world, [&] { return second.IsDone(); }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(first.Result(), 7);
    EXPECT_EQ(second.Result(), 7) << "the later request's function is not used";
    EXPECT_THAT(completed, ElementsAre("first 7", "second 7"));

    // Passes `slow` again so that a job wrongly started here would show: the count of 2 checked at
    // the end would then be 3.
    LoadHandle<int> third = Loader().Load("cars/coupe", slow);
    EXPECT_TRUE(third.IsDone()) << "held by the first two: still alive, still shared";
    // Every one of the three handles has to go; one left over would keep the load alive and the
    // fourth request would share it.
    first.Release();
    second.Release();
    third.Release();
    LoadHandle<int> fourth = Loader().Load("cars/coupe", slow);
    fourth.Wait();
    EXPECT_EQ(runs, 2) << "once nobody holds it, the next request loads afresh";
}

TEST_F(AsyncLoadTest, ReportsProgressAndCompletesOnTheMainThreadAtTheStartOfAFrame) {
    // The three gates pin the job down: `go` holds it before it reports, `reported` tells the test
    // that 0.5 is in place, and `finish` holds it before it returns. Without them the progress
    // checks would race the worker.
    Gate go;
    Gate reported;
    Gate finish;
    std::thread::id workerThread;
    LoadHandle<std::string> load = Loader().Load(
        "tracks/canyon",
        [&](LoadProgress& progress) {
            // Written on the worker and read by the test only once the load is done, so it needs
            // no lock.
            workerThread = std::this_thread::get_id();
            if (!go.WaitOpen()) throw std::runtime_error("never let go");
            progress.Report(0.5);
            reported.Open();
            if (!finish.WaitOpen()) throw std::runtime_error("never let finish");
            return std::string("canyon data");
        },
        [&](std::string&& parsed) {
            // What the finisher returns becomes the result: "canyon data" from the worker ends up
            // as "canyon data, built".
            EXPECT_EQ(std::this_thread::get_id(), mainThread) << "finisher";
            return parsed + ", built";
        });
    struct Completion {
        std::thread::id thread;
        bool inFrame = false;
        double progress = 0.0;
    };
    std::vector<Completion> completions;
    // Thread, frame state and progress are noted inside the callback, since InFrame() asked after
    // the step has returned would no longer tell where the callback ran.
    load.OnCompleted([&](const LoadHandle<std::string>& done) {
        completions.push_back({std::this_thread::get_id(), world.InFrame(), done.Progress()});
    });

    EXPECT_EQ(load.Progress(), 0.0);
    go.Open();
    ASSERT_TRUE(reported.WaitOpen());
    EXPECT_EQ(load.Progress(), 0.5);
    // The job is held at `finish`, so these frames must pass without waiting for it and without
    // completing it.
    for (int i = 0; i < 3; ++i)
        world.Step(0.01);
    EXPECT_FALSE(load.IsDone());
    EXPECT_TRUE(completions.empty());

    finish.Open();
    ASSERT_TRUE(StepUntil(world, [&] { return load.IsDone(); }));
    EXPECT_NE(workerThread, mainThread);
    EXPECT_TRUE(load.Succeeded());
    EXPECT_EQ(load.Result(), "canyon data, built");
    EXPECT_EQ(load.Progress(), 1.0);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].thread, mainThread);
    EXPECT_TRUE(completions[0].inFrame) << "handed back inside World::Step";
    EXPECT_EQ(completions[0].progress, 1.0);

    bool calledAtOnce = false;
    load.OnCompleted([&](const LoadHandle<std::string>&) { calledAtOnce = true; });
    EXPECT_TRUE(calledAtOnce) << "a done load calls a new callback at once";
}

TEST_F(AsyncLoadTest, FailedLoadReportsItsErrorAndIsNotKept) {
    struct Case {
        const char* name;
        // A function rather than a handle, so that each case starts its load inside the loop,
        // after the run count is reset.
        std::function<LoadHandle<int>(AsyncLoader&)> load;
    };
    const std::vector<Case> cases = {
        {"the worker function throws",
         [this](AsyncLoader& loader) {
             return loader.Load("save/slot1", [this]() -> int {
                 ++runs;
                 throw std::runtime_error("disk missing");
             });
         }},
        {"the finisher throws",
         [this](AsyncLoader& loader) {
             return loader.Load(
                 "save/slot1",
                 [this] {
                     // Counted in the worker function although the finisher is what throws, so
                     // both cases stand at one run before the retry.
                     ++runs;
                     return 1;
                 },
                 [](int&&) -> int { throw std::runtime_error("disk missing"); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the same key and counter; from zero, the failed job makes 1 and the retry
        // makes 2.
        runs = 0;
        LoadHandle<int> failed = c.load(Loader());
        std::vector<std::string> errors;
        failed.OnCompleted([&](const LoadHandle<int>& h) { errors.push_back(h.Error()); });
        ASSERT_TRUE(StepUntil(world, [&] { return failed.IsDone(); }));
        EXPECT_FALSE(failed.Succeeded());
        EXPECT_EQ(failed.Error(), "disk missing");
        EXPECT_THAT(errors, ElementsAre("disk missing"));
        EXPECT_THROW((void)failed.Result(), InvalidOperationError);

        // `failed` is still held here, so the new job comes from the failure itself and not from
        // the key having been released.
        LoadHandle<int> retry = Loader().Load("save/slot1", [this] {
            ++runs;
            return 2;
        });
        retry.Wait();
        EXPECT_EQ(runs, 2) << "the retry is a fresh job";
        EXPECT_TRUE(retry.Succeeded());
        EXPECT_EQ(retry.Result(), 2);
        EXPECT_FALSE(failed.Succeeded()) << "the failed handle keeps its failure";
    }
}

TEST_F(AsyncLoadTest, WaitFinishesTheLoadOnTheMainThreadWhereverItsJobIs) {
    Gate go;
    // Keeps the worker occupied until `go` opens, so the next load stays in the queue behind it.
    LoadHandle<int> blocker = Loader().Load("blocker", [&] {
        if (!go.WaitOpen()) throw std::runtime_error("never let go");
        return 1;
    });
    std::thread::id queuedRanOn;
    bool queuedCompleted = false;
    LoadHandle<int> queued = Loader().Load("template/coupe", [&] {
        queuedRanOn = std::this_thread::get_id();
        return 2;
    });
    queued.OnCompleted([&](const LoadHandle<int>&) { queuedCompleted = true; });

    queued.Wait(); // the worker is busy with the blocker: the queued job runs here
    EXPECT_TRUE(queued.IsDone());
    EXPECT_EQ(queued.Result(), 2);
    EXPECT_EQ(queuedRanOn, mainThread);
    EXPECT_TRUE(queuedCompleted);
    // The queued load finished ahead of an earlier one, so Wait() did not have to work through the
    // queue in order.
    EXPECT_FALSE(blocker.IsDone());

    // Has to come before the wait below, which would otherwise sit on a job that only this thread
    // can let go.
    go.Open();
    blocker.Wait(); // running or done on the worker: waited for, then finished here
    EXPECT_EQ(blocker.Result(), 1);
    blocker.Wait(); // done: returns at once
    EXPECT_THROW(LoadHandle<int>().Wait(), InvalidOperationError) << "an empty handle has no load";
}

// A replayed frame finishes the loads its recording did, no more (those the worker has run
// since wait for their own frame) and no fewer (it waits for the worker); a recording that asks
// for loads the run never made ends the run instead of waiting for ever.
TEST_F(AsyncLoadTest, AReplayedFrameFinishesExactlyTheLoadsItsRecordingDid) {
    std::vector<LoadHandle<int>> loads;
    for (int i = 0; i < 3; ++i)
        loads.push_back(Loader().Load("load" + std::to_string(i), [&, i] {
            ++runs;
            return i;
        }));
    // One deadline for both polling loops of this test; the later one for `plain` gets whatever
    // time is left.
    const auto giveUp = std::chrono::steady_clock::now() + kGenerousWait;
    // Polls without stepping: the jobs run on the worker, but none is handed back until a frame
    // takes it, which leaves all three for the replayed frames.
    while (runs < 3 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    ASSERT_EQ(runs, 3) << "every job has run on the worker";
    const auto done = [&] {
        std::vector<bool> flags;
        for (const LoadHandle<int>& load : loads)
            flags.push_back(load.IsDone());
        return flags;
    };
    // The second argument is the number of loads the recorded frame finished: of the three that
    // have run, this frame takes two and leaves `load2`.
    world.StepReplayed(0.01, 2);
    EXPECT_THAT(done(), ElementsAre(true, true, false)) << "the first two, in the order they ran";
    EXPECT_EQ(world.LoadsFinishedAtFrameStart(), 2u);
    world.StepReplayed(0.01, 0);
    EXPECT_THAT(done(), ElementsAre(true, true, false)) << "a frame of none finishes none";

    Gate go;
    LoadHandle<int> gated = Loader().Load("gated", [&] {
        if (!go.WaitOpen()) throw std::runtime_error("never let go");
        return 7;
    });
    // The replayed step blocks this thread until `gated` is done, so another thread has to open
    // the gate. The 2 asked for are the left-over `load2` and `gated`.
    std::thread opener([&] { go.Open(); });
    world.StepReplayed(0.01, 2);
    // A std::thread destroyed while still joinable ends the program, and this one uses the local
    // `go`.
    opener.join();
    EXPECT_TRUE(loads[2].IsDone());
    EXPECT_TRUE(gated.IsDone()) << "waited for on the worker";
    EXPECT_EQ(gated.Result(), 7);
    EXPECT_FALSE(world.HasQuit());

    LoadHandle<int> plain = Loader().Load("plain", [&] {
        ++runs;
        return 1;
    });
    // `gated` does not add to `runs`, so going from 3 to 4 can only be the function of `plain`.
    while (runs < 4 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    world.Step(0.01);
    EXPECT_TRUE(plain.IsDone());
    EXPECT_EQ(world.LoadsFinishedAtFrameStart(), 1u) << "what a recording keeps of an ordinary frame";

    LogCapture log;
    // All five loads are finished by now, so a frame that asks for one more can never be
    // satisfied.
    world.StepReplayed(0.01, 1);
    EXPECT_TRUE(world.HasQuit());
    EXPECT_EQ(world.ExitCode(), 1);
    EXPECT_THAT(log.LinesAt("error"),
                ElementsAre(::testing::HasSubstr("this run no longer follows its recording")));
}

// Opens its gate as the world tears it down, which is before the world lets its worker go.
class GateOpener final : public Component {
public:
    // Borrowed, and used without a null check when the component is destroyed, so it must be set
    // right after the component is added.
    Gate* gate = nullptr;

protected:
    void OnDestroy() override { gate->Open(); }
};

TEST(AsyncLoadShutdownTest, JobsStillOnTheWorkerAreAbandonedWithTheWorld) {
    // A static initialiser runs once per process, so the type is not defined again when the test
    // is repeated in the same run.
    static const bool once = [] {
        DefineType<GateOpener>("AsyncLoadTest.GateOpener").Base<Component>();
        return true;
    }();
    (void)once;
    // Gates, counters and handles are declared outside the inner block, because the jobs and
    // callbacks refer to them until the world is gone and the checks follow after that.
    Gate started;
    Gate go;
    std::atomic<int> finishes{0};
    std::atomic<int> callbacks{0};
    LoadHandle<int> running;
    LoadHandle<int> queued;
    {
        // Declared before the world, so it is destroyed after the world that points to it.
        MemoryKeyValueStore store;
        World world({&store, nullptr, {}});
        world.RegisterScene(
            "garage", [&](Scene& s) { s.CreateGameObject("Opener").AddComponent<GateOpener>().gate = &go; });
        world.LoadScene("garage");
        auto finish = [&](int&& value) {
            ++finishes;
            return value;
        };
        running = world.Loader().Load(
            "running",
            [&] {
                // Tells the test that this job really is on the worker; only then does the block
                // end and tear the world down around it.
                started.Open();
                (void)go.WaitOpen();
                return 1;
            },
            finish);
        // Sits behind `running`. No frame is stepped after this, so neither load gets the chance
        // to be finished in the ordinary way.
        queued = world.Loader().Load(
            "queued", [] { return 2; }, finish);
        running.OnCompleted([&](const LoadHandle<int>&) { ++callbacks; });
        queued.OnCompleted([&](const LoadHandle<int>&) { ++callbacks; });
        ASSERT_TRUE(started.WaitOpen());
    }
    EXPECT_EQ(finishes, 0);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(running.IsDone()) << "handles outlive the world safely";
    EXPECT_FALSE(queued.IsDone());
    // With its world gone nothing could complete the load any more, so Wait() has to throw instead
    // of blocking.
    EXPECT_THROW(running.Wait(), InvalidOperationError);
}

} // namespace
} // namespace rl
