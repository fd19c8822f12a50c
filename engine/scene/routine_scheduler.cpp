#include "engine/scene/routine_scheduler.h"

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace rl {
namespace {

// Frame times are sums of float deltas: a 0.5 s wait over five 0.1 s frames must not lose a frame.
constexpr double kEpsilon = 1e-9;

void LogThrown(const Component& owner, const std::exception_ptr& thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const std::exception& e) {
        log::Error(&owner, "Routine threw: {}", e.what());
    } catch (...) {
        log::Error(&owner, "Routine threw an exception that is not a std::exception");
    }
}

} // namespace

RoutineScheduler::~RoutineScheduler() {
    for (std::size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].coroutine) End(i);
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    detail::RoutineCoroutine coroutine = std::exchange(routine._coroutine, {});
    if (!coroutine) return {};
    coroutine.promise().Tree().leaf = coroutine;
    const ObjectId id = object_table::Allocate(nullptr);
    _entries.push_back({coroutine, &owner, id});
    Resume(_entries.size() - 1);
    return RoutineHandle(id);
}

void RoutineScheduler::Stop(const Component& owner, RoutineHandle routine) {
    for (std::size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].coroutine && _entries[i].id == routine._id && _entries[i].owner == &owner) Stop(i);
}

void RoutineScheduler::StopAll(const Component& owner) {
    // By index: destroying a frame runs its locals' destructors, which may start or stop others.
    for (std::size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].coroutine && _entries[i].owner == &owner) Stop(i);
}

void RoutineScheduler::Advance() {
    if (_hasHoles) {
        std::erase_if(_entries, [](const Entry& entry) { return !entry.coroutine; });
        _hasHoles = false;
    }
    // Routines started during this walk are appended after `count`, and every routine that
    // suspends during it is stamped with this frame: both wait for the next one.
    const int64_t frame = _world.Time().frameCount;
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!_entries[i].coroutine || _entries[i].suspendedFrame >= frame) continue;
        if (WaitIsOver(i)) Resume(i);
    }
}

// Routine code runs like a callback: scene loads it asks for wait for the end of the frame, so
// nothing it stands on is torn down under it. Answers false when the routine ended.
template <class F>
bool RoutineScheduler::RunGuarded(std::size_t index, F&& code) {
    _entries[index].running = true;
    ++_world._callbackDepth;
    std::exception_ptr thrown;
    try {
        code();
    } catch (...) {
        thrown = std::current_exception();
    }
    --_world._callbackDepth;
    Entry& entry = _entries[index]; // the code may have started routines: the list may have moved
    entry.running = false;
    if (thrown) LogThrown(*entry.owner, thrown);
    if (thrown || entry.stopRequested) {
        End(index);
        return false;
    }
    return true;
}

void RoutineScheduler::Resume(std::size_t index) {
    // The coroutine catches what its body throws, so resuming never throws.
    if (!RunGuarded(index, [&] { _entries[index].coroutine.promise().Tree().leaf.resume(); })) return;
    Entry& entry = _entries[index];
    if (entry.coroutine.done()) {
        if (std::exception_ptr thrown = entry.coroutine.promise().Exception())
            LogThrown(*entry.owner, thrown);
        End(index);
        return;
    }
    const detail::RoutineWait& wait = entry.coroutine.promise().Tree().wait;
    const FrameTime& time = _world.Time();
    entry.suspendedFrame = SuspensionFrame();
    if (wait.kind == detail::RoutineWait::Kind::GameTime) entry.deadline = time.time + wait.seconds;
    if (wait.kind == detail::RoutineWait::Kind::RealTime) entry.deadline = time.unscaledTime + wait.seconds;
}

bool RoutineScheduler::WaitIsOver(std::size_t index) {
    const detail::RoutineWait& wait = _entries[index].coroutine.promise().Tree().wait;
    const FrameTime& time = _world.Time();
    switch (wait.kind) {
    case detail::RoutineWait::Kind::NextFrame:
        return true;
    case detail::RoutineWait::Kind::GameTime:
        return time.time + kEpsilon >= _entries[index].deadline;
    case detail::RoutineWait::Kind::RealTime:
        return time.unscaledTime + kEpsilon >= _entries[index].deadline;
    case detail::RoutineWait::Kind::Condition: {
        // The predicate is the routine's own code: what it throws ends the routine.
        bool over = false;
        return RunGuarded(index, [&] { over = wait.ready(wait.subject); }) && over;
    }
    }
    return false;
}

void RoutineScheduler::Stop(std::size_t index) {
    if (_entries[index].running)
        _entries[index].stopRequested = true; // destroyed when its code returns to the scheduler
    else
        End(index);
}

void RoutineScheduler::End(std::size_t index) {
    Entry entry = std::exchange(_entries[index], Entry{});
    _hasHoles = true;
    // Dead before the frame goes, so the destructors of its locals already see it done.
    object_table::Release(entry.id);
    entry.coroutine.destroy();
}

// Outside a frame, the frame counter already names the next frame, which must still resume it.
int64_t RoutineScheduler::SuspensionFrame() const {
    const int64_t frames = _world.Time().frameCount;
    return _world.InFrame() ? frames : frames - 1;
}

} // namespace rl
