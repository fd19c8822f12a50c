#pragma once
// Loads that run on the worker thread and finish on the main thread, shared by key.
//
//     LoadHandle<ContentData> handle = world.Loader().Load(
//         "tracks/canyon.content",
//         [path](LoadProgress& progress) { return Parse(ReadText(path), progress); }, // worker
//         [](ParsedContent&& parsed) { return Build(std::move(parsed)); });          // main thread
//     handle.OnCompleted([](const LoadHandle<ContentData>& done) { ... });
//
// The worker function (taking a LoadProgress& or nothing) must be safe on another thread: it
// works on its own inputs only. What it returns goes to the finisher on the main thread, whose
// result is the handle's Result(); either of them throwing fails the load with the exception's
// message. Finishers and completion callbacks run at the start of a frame (World::Step), or
// inside Wait().
//
// A load lives while someone holds a handle to it or it is still in progress. Asking for a key
// whose load is alive shares it: the same handle state, one worker job, and the functions of the
// later requests are not used. A failed load is forgotten at once, so the next request for its key
// starts afresh. Main thread only, apart from the worker functions.

#include "engine/core/errors.h"
#include "engine/core/type_info.h"
#include "engine/core/worker.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace rl {

template <class T>
class LoadHandle;
class AsyncLoader;

// What a worker function reports its progress through.
class LoadProgress {
public:
    void Report(double fraction) {
        _fraction.store(std::clamp(fraction, 0.0, 1.0), std::memory_order_relaxed);
    }
    double Fraction() const { return _fraction.load(std::memory_order_relaxed); }

private:
    std::atomic<double> _fraction{0.0};
};

namespace detail {

struct LoadStateBase {
    enum class Status { Loading, Succeeded, Failed };

    LoadStateBase(std::string loadKey, TypeId type, Worker& owner)
        : key(std::move(loadKey))
        , resultType(type)
        , worker(&owner) {}
    virtual ~LoadStateBase() = default;

    const std::string key;
    const TypeId resultType;
    LoadProgress progress; // the only part the worker touches
    Status status = Status::Loading;
    std::string error;
    // A job lives no longer than its worker, so `worker` is valid whenever `job` can be locked.
    Worker* worker;
    std::weak_ptr<WorkerJob> job;
};

template <class T>
struct LoadState final : LoadStateBase {
    using LoadStateBase::LoadStateBase;
    std::optional<T> result;
    std::vector<std::function<void(const LoadHandle<T>&)>> onCompleted;
};

[[noreturn]] void ThrowEmptyHandle();
void LogCallbackFailure(const std::string& key, const std::exception_ptr& thrown);

template <class Work>
auto RunWork(Work& work, LoadProgress& progress) {
    if constexpr (std::is_invocable_v<Work&, LoadProgress&>)
        return work(progress);
    else
        return work();
}

template <class Work>
using WorkOutput =
    std::remove_cvref_t<decltype(RunWork(std::declval<Work&>(), std::declval<LoadProgress&>()))>;

template <class T, class Work, class Finisher>
class LoadJob;

} // namespace detail

// [SECTION] LoadHandle

// One requester's hold on a load. Copies share it; Release (or destruction) drops this hold.
// Every accessor but IsEmpty and Release throws InvalidOperationError on an empty handle.
template <class T>
class LoadHandle {
public:
    using Callback = std::function<void(const LoadHandle&)>;

    LoadHandle() = default;

    bool IsEmpty() const { return !_state; }
    const std::string& Key() const { return State().key; }
    // 0 until the worker reports progress, 1 once done.
    double Progress() const { return IsDone() ? 1.0 : State().progress.Fraction(); }
    // Finished on the main thread, successfully or not.
    bool IsDone() const { return State().status != detail::LoadStateBase::Status::Loading; }
    bool Succeeded() const { return State().status == detail::LoadStateBase::Status::Succeeded; }
    // Why the load failed; empty unless it did.
    const std::string& Error() const { return State().error; }
    const T& Result() const {
        if (!Succeeded())
            throw InvalidOperationError(
                "Load '" + Key() + "' has no result: " +
                (IsDone() ? "it failed: " + Error() : std::string("it is still loading.")));
        return *_state->result;
    }
    // Called on the main thread once the load is done; at once if it already is. A callback
    // stays registered when its handle is released: it must not count on its requester still
    // being there (capture Refs).
    void OnCompleted(Callback callback) const {
        if (IsDone())
            callback(*this);
        else
            _state->onCompleted.push_back(std::move(callback));
    }
    // Blocks the main thread until the load is done, finishing it right away (its worker part
    // runs here if the worker had not started it). For callers that must have the result now.
    void Wait() const {
        if (IsDone()) return;
        if (std::shared_ptr<WorkerJob> job = _state->job.lock()) _state->worker->Wait(*job);
        if (!IsDone())
            throw InvalidOperationError("Load '" + Key() + "' can no longer finish: its loader is gone.");
    }
    void Release() { _state.reset(); }

private:
    friend class AsyncLoader;
    template <class, class, class>
    friend class detail::LoadJob;

    explicit LoadHandle(std::shared_ptr<detail::LoadState<T>> state)
        : _state(std::move(state)) {}

    const detail::LoadState<T>& State() const {
        if (!_state) detail::ThrowEmptyHandle();
        return *_state;
    }

    std::shared_ptr<detail::LoadState<T>> _state;
};

// [SECTION] AsyncLoader

// Owns the worker thread and the table of live loads; the world owns one (World::Loader()).
class AsyncLoader {
public:
    AsyncLoader() = default;
    AsyncLoader(const AsyncLoader&) = delete;
    AsyncLoader& operator=(const AsyncLoader&) = delete;

    template <class Work, class Finisher>
    auto Load(std::string key, Work work, Finisher finish) {
        using T = std::remove_cvref_t<std::invoke_result_t<Finisher&, detail::WorkOutput<Work>&&>>;
        static_assert(!std::is_void_v<T>, "A load must produce a result.");
        if (std::shared_ptr<detail::LoadStateBase> alive = FindAlive(key, TypeOf<T>()))
            return LoadHandle<T>(std::static_pointer_cast<detail::LoadState<T>>(std::move(alive)));
        auto state = std::make_shared<detail::LoadState<T>>(std::move(key), TypeOf<T>(), _worker);
        auto job = std::make_shared<detail::LoadJob<T, Work, Finisher>>(*this, state, std::move(work),
                                                                        std::move(finish));
        state->job = job;
        _loads[state->key] = state;
        _worker.Post(std::move(job));
        return LoadHandle<T>(std::move(state));
    }
    // The worker function's result is the load's result.
    template <class Work>
    auto Load(std::string key, Work work) {
        return Load(std::move(key), std::move(work),
                    [](detail::WorkOutput<Work>&& made) { return std::move(made); });
    }

    // Finishes the loads whose worker part is over, answering how many; the world calls it at the
    // start of a frame.
    std::size_t FinishCompleted() { return _worker.FinishCompleted(); }
    // Finishes exactly `count` loads, waiting for the worker (Worker::FinishExactly): a replayed
    // frame's. False when fewer are under way.
    bool FinishExactly(std::size_t count) { return _worker.FinishExactly(count); }

private:
    template <class, class, class>
    friend class detail::LoadJob;

    std::shared_ptr<detail::LoadStateBase> FindAlive(const std::string& key, TypeId type);
    // Records the outcome; a failed load leaves the table.
    void Complete(detail::LoadStateBase& state, const std::exception_ptr& thrown);

    std::map<std::string, std::weak_ptr<detail::LoadStateBase>, std::less<>> _loads;
    Worker _worker; // after the table: it goes (joining its thread) before anything it could use
};

namespace detail {

template <class T, class Work, class Finisher>
class LoadJob final : public WorkerJob {
public:
    LoadJob(AsyncLoader& loader, std::shared_ptr<LoadState<T>> state, Work work, Finisher finish)
        : _loader(loader)
        , _state(std::move(state))
        , _work(std::move(work))
        , _finish(std::move(finish)) {}

    void Run() override {
        try {
            _output.emplace(RunWork(_work, _state->progress));
        } catch (...) {
            _thrown = std::current_exception();
        }
    }

    void Finish() override {
        if (!_thrown) {
            try {
                _state->result.emplace(_finish(std::move(*_output)));
            } catch (...) {
                _thrown = std::current_exception();
            }
        }
        _output.reset();
        _loader.Complete(*_state, _thrown);
        auto callbacks = std::move(_state->onCompleted);
        _state->onCompleted.clear();
        const LoadHandle<T> handle(_state);
        for (auto& callback : callbacks) {
            try {
                callback(handle);
            } catch (...) {
                LogCallbackFailure(_state->key, std::current_exception());
            }
        }
    }

private:
    AsyncLoader& _loader;
    std::shared_ptr<LoadState<T>> _state;
    Work _work;
    Finisher _finish;
    std::optional<WorkOutput<Work>> _output; // written on the worker, read after the hand-over
    std::exception_ptr _thrown;
};

} // namespace detail
} // namespace rl
