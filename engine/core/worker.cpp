#include "engine/core/worker.h"

#include "engine/core/errors.h"

#include <algorithm>
#include <string>

namespace rl {
namespace {

std::shared_ptr<WorkerJob> TakeOut(std::deque<std::shared_ptr<WorkerJob>>& jobs, const WorkerJob& job) {
    auto it = std::find_if(jobs.begin(), jobs.end(), [&](const auto& j) { return j.get() == &job; });
    if (it == jobs.end()) return nullptr;
    std::shared_ptr<WorkerJob> taken = std::move(*it);
    jobs.erase(it);
    return taken;
}

} // namespace

Worker::Worker()
    : _mainThread(std::this_thread::get_id())
    , _thread([this] { Loop(); }) {}

Worker::~Worker() {
    std::deque<std::shared_ptr<WorkerJob>> abandoned;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        abandoned.swap(_queue);
    }
    _jobPosted.notify_all();
    _thread.join();
    // Jobs are released here, on the main thread, whatever they hold.
}

void Worker::Post(std::shared_ptr<WorkerJob> job) {
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(job));
    }
    _jobPosted.notify_one();
}

void Worker::Loop() {
    std::unique_lock lock(_mutex);
    while (true) {
        _jobPosted.wait(lock, [this] { return _stopping || !_queue.empty(); });
        if (_stopping) return;
        std::shared_ptr<WorkerJob> job = std::move(_queue.front());
        _queue.pop_front();
        _running = job.get();
        lock.unlock();
        job->Run();
        lock.lock();
        _running = nullptr;
        // Moved, not copied: the main thread must hold the last reference, so that nothing a job
        // owns is ever destroyed on this thread.
        _ran.push_back(std::move(job));
        _jobRan.notify_all();
    }
}

std::size_t Worker::FinishCompleted() {
    RequireMainThread("FinishCompleted");
    // One at a time, under the lock: a finisher may Wait for another job that ran, which must
    // still find it in the list. Jobs that run meanwhile wait for the next call.
    std::size_t count;
    {
        std::lock_guard lock(_mutex);
        count = _ran.size();
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<WorkerJob> job;
        {
            std::lock_guard lock(_mutex);
            if (_ran.empty()) return i;
            job = std::move(_ran.front());
            _ran.pop_front();
        }
        job->Finish();
    }
    return count;
}

bool Worker::FinishExactly(std::size_t count) {
    RequireMainThread("FinishExactly");
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<WorkerJob> job;
        {
            std::unique_lock lock(_mutex);
            _jobRan.wait(lock, [this] { return !_ran.empty() || (_queue.empty() && !_running); });
            if (_ran.empty()) return false;
            job = std::move(_ran.front());
            _ran.pop_front();
        }
        job->Finish();
    }
    return true;
}

void Worker::Wait(const WorkerJob& job) {
    RequireMainThread("Wait");
    std::shared_ptr<WorkerJob> taken;
    bool runHere = false;
    {
        std::unique_lock lock(_mutex);
        if ((taken = TakeOut(_queue, job))) {
            runHere = true;
        } else {
            _jobRan.wait(lock, [&] { return _running != &job; });
            taken = TakeOut(_ran, job);
        }
    }
    if (!taken) return;
    if (runHere) taken->Run();
    taken->Finish();
}

void Worker::RequireMainThread(const char* operation) const {
    if (std::this_thread::get_id() != _mainThread)
        throw InvalidOperationError(std::string("Worker::") + operation +
                                    " must be called on the main thread.");
}

} // namespace rl
