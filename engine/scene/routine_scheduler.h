#pragma once
// The world's running routines (engine/scene/routine.h): started by components, advanced once a
// frame in the routine phase, stopped with their component. Main thread only.

#include "engine/scene/routine.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rl {

class Component;
class World;

class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world)
        : _world(world) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first suspension. The caller has checked that the owner is one
    // that runs routines (awake, active and enabled).
    RoutineHandle Start(Component& owner, Routine routine);
    // Stops one routine of `owner`; a handle of another component's routine, or of one that has
    // ended, is ignored.
    void Stop(const Component& owner, RoutineHandle routine);
    void StopAll(const Component& owner);
    // The routine phase: every routine whose wait is over resumes, in the order they were started.
    void Advance();

private:
    struct Entry {
        detail::RoutineCoroutine coroutine; // null once ended: a hole until the next Advance
        // Alive as long as the entry: a component's routines stop before it can go.
        Component* owner = nullptr;
        ObjectId id; // what its RoutineHandles check
        int64_t suspendedFrame = 0;
        double deadline = 0.0;
        bool running = false; // its code is on the stack: it cannot be destroyed yet
        bool stopRequested = false;
    };

    template <class F>
    bool RunGuarded(std::size_t index, F&& code);
    void Resume(std::size_t index);
    bool WaitIsOver(std::size_t index);
    void Stop(std::size_t index);
    void End(std::size_t index);
    int64_t SuspensionFrame() const;

    World& _world;
    std::vector<Entry> _entries;
    bool _hasHoles = false;
};

} // namespace rl
