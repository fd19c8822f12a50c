#pragma once
// Engine systems: the parts of the engine beside the scenes (physics, rendering, audio, input, and
// later others), which the world calls at fixed places of every frame. Game code never sees what
// is behind one (a physics library, a graphics API, a window); it works with components, which
// the system finds or which register with it.
//
// A system is registered once with World::AddSystem and belongs to the world from then on. It
// outlives every scene: the world tears down all of them, its own teardown included, before it
// destroys its systems (in the reverse order of registration), so a component's OnDestroy may
// still unregister from one. Every hook runs on the main thread, in registration order; the
// order of the hooks within a frame is written down in docs/frame-order.md. An exception that
// escapes a hook is logged naming the system and the hook, and the frame goes on.
//
// Component callbacks that a system raises (trigger and contact events, say) go through
// World::InvokeCallback, so that they are guarded and deferred like every other callback.

#include <string>

namespace rl {

class Object;
class Scene;
class World;

class IEngineSystem {
public:
    virtual ~IEngineSystem() = default;

    // How log lines name the system: "Physics", "Render".
    virtual std::string Name() const = 0;

    // The start of a frame, before anything else runs: read input, the window's events.
    virtual void OnFrameStart(World& /*world*/) {}
    // Each fixed step, after FixedUpdate, in three passes over all systems: first every system
    // steps its simulation, then every one copies what it simulated to the objects (a dynamic
    // body's pose), then every one dispatches the events its step collected, so that no game
    // callback runs inside a simulation.
    virtual void OnFixedStep(World& /*world*/) {}
    virtual void OnFixedStepResults(World& /*world*/) {}
    virtual void OnFixedStepEvents(World& /*world*/) {}
    // Once a frame, after Update and routines: advance tweens, each in scaled or unscaled time as
    // it asks (FrameTime::deltaTime or unscaledDeltaTime).
    virtual void OnAdvanceTweens(World& /*world*/) {}
    // After LateUpdate, before the 3D pass: whatever the pass draws from is settled here, once
    // every component has moved for the frame (the camera rig takes its live view).
    virtual void OnLateUpdate(World& /*world*/) {}
    // After LateUpdate: the 3D pass, drawing dynamic bodies at `interpolation` (FrameTime) between
    // their last two simulated poses; then, once every system's 3D pass is done, the UI pass.
    virtual void OnRender(World& /*world*/, double /*interpolation*/) {}
    virtual void OnRenderUi(World& /*world*/) {}
    // The end of a frame, after its destroys, scene loads and quit: drop what destroyed components
    // held.
    virtual void OnFrameEnd(World& /*world*/) {}
    // World::Destroy was asked for `object` (a game object, with its subtree, or a component): it
    // goes at the end of the frame, but what a system simulates of it (a body, a collider) leaves
    // now, so that nothing meets it meanwhile. Once per object, however often it is asked for.
    virtual void OnDestroyRequested(World& /*world*/, Object& /*object*/) {}
    // `scene` was torn down (replaced by a Single load, or at a quit or the world's end): its
    // objects are gone, every OnDestroy has run, and the Scene itself goes right after this. What a
    // system keeps for the scene rather than for one of its objects (a delayed call started in it)
    // goes now, so that nothing begun in one attempt at a level reaches into the next.
    virtual void OnSceneUnloaded(World& /*world*/, Scene& /*scene*/) {}
    // The application went to the background (true: the window lost focus) or came back (false),
    // after the components heard of it.
    virtual void OnPause(World& /*world*/, bool /*paused*/) {}
};

} // namespace rl
