#pragma once
// Timed routines: behaviour spread over frames, written as a C++20 coroutine.
//
//     Routine Blink() {
//         while (true) {
//             co_await WaitSeconds(0.5);
//             Toggle();
//         }
//     }
//     void Start() override { StartRoutine(Blink()); }
//
// A routine belongs to the component that starts it (Component::StartRoutine). It runs at once up
// to its first co_await, then the world advances it once per frame, between Update and LateUpdate
// (docs/frame-order.md). Whatever a routine waits for, once it suspends it resumes in a later
// frame, never in the one it suspended in; a wait that is already over does not suspend at all.
// A routine can wait for:
//   co_await NextFrame();                the next frame
//   co_await WaitSeconds(s);             s seconds of game time (scaled: frozen at time scale 0)
//   co_await WaitSecondsRealtime(s);     s seconds of real time (unscaled)
//   co_await WaitUntil(predicate);       predicate() is true, checked once a frame
//   co_await handle;                     handle.IsDone() (a load, a scene load, a RoutineHandle)
//   co_await OtherRoutine();             that routine runs as a step of this one, to its end
// An exception escaping a nested routine reaches the co_await; escaping the outermost one, it is
// logged naming the component and ends that routine.
//
// Routine bodies should take what they use as parameters, not as lambda captures: a lambda's
// captures live in the lambda object, which is gone by the time the routine resumes.
//
// Routines run on the main thread. Waiting costs no allocation: what a routine waits for is kept
// in its own coroutine frame.

#include "engine/core/object.h"

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

namespace rl {

class Routine;
class RoutineScheduler;

// [SECTION] What a routine can wait for

struct NextFrame {};

struct WaitSeconds {
    explicit WaitSeconds(double s)
        : seconds(s) {}
    double seconds;
};

struct WaitSecondsRealtime {
    explicit WaitSecondsRealtime(double s)
        : seconds(s) {}
    double seconds;
};

template <class Predicate>
struct WaitUntil {
    explicit WaitUntil(Predicate p)
        : predicate(std::move(p)) {}
    Predicate predicate;
};

// Anything that can say whether it has finished: a load handle, a scene load, a routine.
template <class T>
concept Completable = requires(const T& subject) {
    { subject.IsDone() } -> std::convertible_to<bool>;
};

// Names a started routine. Done once the routine has ended, been stopped or was never started.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsDone() const { return !object_table::IsAlive(_id); }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

private:
    friend class RoutineScheduler;
    explicit RoutineHandle(ObjectId id)
        : _id(id) {}
    ObjectId _id;
};

namespace detail {

// What a suspended routine waits for, as its awaiter wrote it down. The scheduler turns the
// seconds into a deadline when the routine has suspended.
struct RoutineWait {
    enum class Kind : uint8_t { NextFrame, GameTime, RealTime, Condition };
    Kind kind = Kind::NextFrame;
    double seconds = 0.0;
    bool (*ready)(void* subject) = nullptr; // Condition: asked once a frame
    void* subject = nullptr;                // lives in the suspended coroutine frame
};

// Shared by a routine and the routines nested in it: the scheduler resumes `leaf`, the innermost
// one, where the whole tree is suspended.
struct RoutineTree {
    RoutineWait wait;
    std::coroutine_handle<> leaf;
};

class RoutinePromise;
using RoutineCoroutine = std::coroutine_handle<RoutinePromise>;

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(RoutineCoroutine routine) noexcept;
    void await_resume() const noexcept {}
};

struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineCoroutine routine) const noexcept;
    void await_resume() const noexcept {}
};

template <class Predicate>
struct ConditionAwaiter {
    Predicate predicate;
    bool await_ready() { return static_cast<bool>(predicate()); }
    void await_suspend(RoutineCoroutine routine);
    void await_resume() const noexcept {}
    static bool Ready(void* self) {
        return static_cast<bool>(static_cast<ConditionAwaiter*>(self)->predicate());
    }
};

// Subject is the awaited object itself (a temporary moved in) or a pointer to it (an lvalue).
template <class Subject>
struct CompletionAwaiter {
    Subject subject;
    bool await_ready() const { return Done(); }
    void await_suspend(RoutineCoroutine routine);
    void await_resume() const noexcept {}
    bool Done() const {
        if constexpr (std::is_pointer_v<Subject>)
            return static_cast<bool>(subject->IsDone());
        else
            return static_cast<bool>(subject.IsDone());
    }
    static bool Ready(void* self) { return static_cast<CompletionAwaiter*>(self)->Done(); }
};

class NestedAwaiter;

} // namespace detail

// [SECTION] Routine

// The return type of a routine. It owns the coroutine until it is started (Component::StartRoutine)
// or awaited by another routine; a routine that is neither is destroyed without running.
class [[nodiscard]] Routine {
public:
    using promise_type = detail::RoutinePromise;

    Routine() = default;
    Routine(Routine&& other) noexcept
        : _coroutine(std::exchange(other._coroutine, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

private:
    friend class detail::RoutinePromise;
    friend class detail::NestedAwaiter;
    friend class RoutineScheduler;

    explicit Routine(detail::RoutineCoroutine coroutine)
        : _coroutine(coroutine) {}

    detail::RoutineCoroutine _coroutine;
};

namespace detail {

class NestedAwaiter {
public:
    explicit NestedAwaiter(Routine child)
        : _child(std::move(child)) {}
    bool await_ready() const noexcept { return !_child._coroutine; }
    std::coroutine_handle<> await_suspend(RoutineCoroutine parent) noexcept;
    void await_resume() const;

private:
    Routine _child; // destroyed with the awaiting frame, so stopping the parent stops the child
};

class RoutinePromise {
public:
    Routine get_return_object() noexcept { return Routine(RoutineCoroutine::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { _exception = std::current_exception(); }

    // Only these can be awaited: every other awaitable would resume the routine outside the
    // world's frame.
    WaitAwaiter await_transform(NextFrame) const noexcept { return {{RoutineWait::Kind::NextFrame}}; }
    WaitAwaiter await_transform(WaitSeconds wait) const noexcept {
        return {{RoutineWait::Kind::GameTime, wait.seconds}};
    }
    WaitAwaiter await_transform(WaitSecondsRealtime wait) const noexcept {
        return {{RoutineWait::Kind::RealTime, wait.seconds}};
    }
    template <class Predicate>
    ConditionAwaiter<Predicate> await_transform(WaitUntil<Predicate> wait) const {
        return {std::move(wait.predicate)};
    }
    template <Completable T>
    auto await_transform(T&& subject) const {
        if constexpr (std::is_lvalue_reference_v<T>)
            return CompletionAwaiter<const std::remove_reference_t<T>*>{&subject};
        else
            return CompletionAwaiter<std::remove_cvref_t<T>>{std::move(subject)};
    }
    NestedAwaiter await_transform(Routine routine) const noexcept {
        return NestedAwaiter(std::move(routine));
    }

    RoutineTree& Tree() const noexcept { return *_tree; }
    std::exception_ptr Exception() const noexcept { return _exception; }

    void Suspend(std::coroutine_handle<> at, RoutineWait wait) const noexcept {
        _tree->wait = wait;
        _tree->leaf = at;
    }

private:
    friend class NestedAwaiter;
    friend struct FinalAwaiter;

    RoutineTree _ownTree;
    RoutineTree* _tree = &_ownTree;        // the outermost routine's, once this one is nested
    std::coroutine_handle<> _continuation; // the routine awaiting this one, if nested
    std::exception_ptr _exception;
};

template <class Predicate>
void ConditionAwaiter<Predicate>::await_suspend(RoutineCoroutine routine) {
    routine.promise().Suspend(routine, {RoutineWait::Kind::Condition, 0.0, &Ready, this});
}

template <class Subject>
void CompletionAwaiter<Subject>::await_suspend(RoutineCoroutine routine) {
    routine.promise().Suspend(routine, {RoutineWait::Kind::Condition, 0.0, &Ready, this});
}

} // namespace detail
} // namespace rl
