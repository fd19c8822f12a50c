#include "engine/scene/routine.h"

namespace rl {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_coroutine) _coroutine.destroy();
        _coroutine = std::exchange(other._coroutine, {});
    }
    return *this;
}

Routine::~Routine() {
    if (_coroutine) _coroutine.destroy();
}

namespace detail {

std::coroutine_handle<> FinalAwaiter::await_suspend(RoutineCoroutine routine) noexcept {
    // A nested routine hands control straight back to the one awaiting it; the outermost one
    // returns to the scheduler, which sees it done.
    std::coroutine_handle<> next = routine.promise()._continuation;
    return next ? next : std::noop_coroutine();
}

void WaitAwaiter::await_suspend(RoutineCoroutine routine) const noexcept {
    routine.promise().Suspend(routine, wait);
}

std::coroutine_handle<> NestedAwaiter::await_suspend(RoutineCoroutine parent) noexcept {
    RoutinePromise& child = _child._coroutine.promise();
    child._tree = parent.promise()._tree;
    child._continuation = parent;
    return _child._coroutine; // runs the child now, up to its first suspension
}

void NestedAwaiter::await_resume() const {
    if (_child._coroutine)
        if (std::exception_ptr thrown = _child._coroutine.promise().Exception())
            std::rethrow_exception(thrown);
}

} // namespace detail
} // namespace rl
