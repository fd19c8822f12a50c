#pragma once
// The one background thread for file and asset loading.
//
// A job has two halves: Run, on the worker thread, does the slow part (reading, parsing) and keeps
// its result; Finish, on the main thread, hands that result to the game. Finish never runs on
// the worker: finished jobs wait in a list until the main thread collects them (FinishCompleted,
// which the world calls at the start of every frame) or waits for one of them (Wait).
//
// Destroying the worker abandons the jobs it still has: queued ones never run, the one running is
// let finish (the thread is joined) and no job is finished any more.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace rl {

class WorkerJob {
public:
    virtual ~WorkerJob() = default;
    // On the worker thread (or on the main thread, for a job that is waited for before it
    // started). Must not throw: a job keeps its failure as its result.
    virtual void Run() = 0;
    // On the main thread, once, after Run.
    virtual void Finish() = 0;
};

class Worker {
public:
    // Made on the main thread, which is the only one allowed to collect jobs.
    Worker();
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void Post(std::shared_ptr<WorkerJob> job);
    // Finishes every job whose Run is over, in the order they ran; answers how many.
    std::size_t FinishCompleted();
    // Finishes exactly `count` jobs in the order they ran, waiting for the worker to run those it
    // has not yet: a replayed frame finishes the jobs its recording's frame did, however fast the
    // worker is this time. False (having finished what there was) when fewer than `count` jobs
    // are posted and not finished: the run no longer asks for what its recording asked for.
    bool FinishExactly(std::size_t count);
    // Returns once `job` is finished: runs it here if the worker has not started it yet, else
    // blocks until the worker is done with it, then finishes it. A job that is already finished
    // (or not this worker's) returns at once.
    void Wait(const WorkerJob& job);

private:
    void Loop();
    void RequireMainThread(const char* operation) const;

    std::thread::id _mainThread;
    std::mutex _mutex;
    std::condition_variable _jobPosted;
    std::condition_variable _jobRan;
    std::deque<std::shared_ptr<WorkerJob>> _queue;
    const WorkerJob* _running = nullptr; // only compared: the worker holds it while it runs
    std::deque<std::shared_ptr<WorkerJob>> _ran;
    bool _stopping = false;
    std::thread _thread; // last: it starts once everything it uses exists
};

} // namespace rl
