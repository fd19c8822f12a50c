/*
 * Runs the life of a game world: it builds and tears down scenes, calls component callbacks, and
 * advances time one frame at a time. StepFrame drives a frame: it settles the clock, finishes
 * background loads, runs starts, fixed steps, updates, routines and rendering hooks, and leaves
 * destruction and scene changes to EndOfFrame. Waking a component puts it in the update list and,
 * until it has started, in the start queue; disabling it leaves a null slot that a later phase
 * compacts away. Requests made during a frame, a callback or a batch build are queued, because the
 * code further up the stack may still hold pointers into the scenes. Exceptions from component
 * callbacks and system hooks are logged at the call, so one failure does not stop the others.
 */
#include "engine/scene/world.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/routine_scheduler.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace rl {
namespace {

World* g_current = nullptr;
ContentOpener g_contentOpener = nullptr;

// Lower executionOrder comes first. The sorts that use this are stable, so components with equal
// order keep the order in which they were collected, enabled or queued.
bool ByExecutionOrder(const Component* a, const Component* b) {
    return a->Type()->executionOrder < b->Type()->executionOrder;
}

// Appends a parent's components before its children's, and cuts off a whole branch at the first
// inactive object. With equal execution order this is also the order in which they wake.
void CollectActive(GameObject& object, std::vector<Component*>& out) {
    if (!object.ActiveInHierarchy()) return;
    for (std::size_t i = 0; i < object.ComponentCount(); ++i)
        out.push_back(&object.ComponentAt(i));
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        CollectActive(object.Child(i), out);
}

// Inactive objects are included, since their components may have been awoken earlier and still be
// owed an OnDestroy, or have routines to stop.
void CollectAll(GameObject& object, std::vector<Component*>& out) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i)
        out.push_back(&object.ComponentAt(i));
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        CollectAll(object.Child(i), out);
}

// Returns a copy, so callbacks run during a walk over it may add roots or move them to another
// scene without invalidating the iteration.
std::vector<GameObject*> RootsOf(const Scene& scene) {
    std::vector<GameObject*> roots;
    for (std::size_t i = 0; i < scene.RootCount(); ++i)
        roots.push_back(&scene.Root(i));
    return roots;
}

} // namespace

World::World(WorldServices services)
    : _services(services) {
    // These checks come before g_current is set, so a World they reject never becomes the current
    // one.
    if (!_services.keyValues) throw ArgumentNullError("keyValues");
    if (g_current) throw InvalidOperationError("Only one World can exist at a time.");
    if (!_services.contentRoot.empty() && !g_contentOpener)
        throw InvalidOperationError("This world has a content folder (" + _services.contentRoot.string() +
                                    ") but nothing reads one: register the engine's types first.");
    g_current = this;
    _routines = std::make_unique<RoutineScheduler>(*this);
    _sceneLoads = std::make_unique<SceneLoadQueue>();
    _loader = std::make_unique<AsyncLoader>();
    if (!_services.contentRoot.empty()) _content = g_contentOpener(*this, _services.contentRoot);
}

// Scenes go first and g_current is cleared last, so World::Current() still works in the OnDisable
// and OnDestroy callbacks that TearDown runs. Systems are popped from the back, so the last one
// added is destroyed first and may still use those added before it.
World::~World() {
    TearDown(LoadedScenes());
    _scenes.clear();
    // Systems outlive the scenes, whose components' OnDestroy may still have reached them.
    while (!_systems.empty())
        _systems.pop_back();
    _content.reset(); // its scene prototypes, before the assets they may refer to
    _assets.clear();
    g_current = nullptr;
}

Content& World::GetContent() const {
    if (!_content) throw InvalidOperationError("This world reads no content folder.");
    return *_content;
}

void World::SetContentOpener(ContentOpener opener) {
    g_contentOpener = opener;
}

World& World::Current() {
    if (!g_current) throw InvalidOperationError("There is no World.");
    return *g_current;
}

World* World::TryCurrent() {
    return g_current;
}

// [SECTION] Callbacks

namespace {

// Called from a catch block: logs the exception in flight as escaped from `callback`.
void LogEscaped(const Object* context, std::string_view who, const char* callback) {
    // The bare throw rethrows the exception being handled, so one function can sort it by type for
    // its callers. With no exception in flight it would end the program.
    try {
        throw;
    } catch (const std::exception& e) {
        log::Error(context, "{}{} threw: {}", who, callback, e.what());
    } catch (...) {
        log::Error(context, "{}{} threw an exception that is not a std::exception", who, callback);
    }
}

} // namespace

// Runs component code so that nothing it throws reaches the caller. The depth is a counter rather
// than a flag because callbacks nest, for example when an Awake creates an object whose own Awake
// runs inside it. While it is above zero, LoadScene and Quit only queue their work.
template <class F>
void World::Call(Component& component, const char* callback, F&& f) {
    ++_callbackDepth;
    try {
        f();
    } catch (...) {
        LogEscaped(&component, "", callback);
    }
    --_callbackDepth;
}

void World::InvokeCallback(Component& component, const char* callback, const std::function<void()>& code) {
    Call(component, callback, code);
}

template <class F>
void World::CallSystems(const char* hook, F&& f) {
    ++_callbackDepth;
    // By index: a system added by a hook joins from the next hook.
    const std::size_t count = _systems.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The reference is to the system itself, not to its slot in the vector, so it stays valid
        // if the hook adds a system and the vector reallocates.
        IEngineSystem& system = *_systems[i];
        try {
            f(system);
        } catch (...) {
            LogEscaped(nullptr, "[" + system.Name() + " system] ", hook);
        }
    }
    --_callbackDepth;
}

// Can be called repeatedly: _awoken lets Awake run once, and EnableComponent ignores a component
// that is already enabled. A component on an inactive object or in an unloaded scene is left
// untouched, so its Awake is still to come when it is woken later.
void World::WakeComponent(Component& component) {
    GameObject& object = component.GetGameObject();
    if (component._destroyQueued || !object.ActiveInHierarchy() || !object.GetScene().IsLoaded()) return;
    if (!component._awoken) {
        // Set before the call, so waking the same component again from inside its own Awake does
        // not run Awake twice.
        component._awoken = true;
        Call(component, "Awake", [&] { component.Awake(); });
    }
    // Asked again after Awake, which may have disabled the component, deactivated its object or
    // queued the component for destruction; in those cases OnEnable must not follow.
    if (component.IsActiveAndEnabled() && !component._destroyQueued) EnableComponent(component);
}

// Gathers the components of all the roots before waking any, so execution order holds across the
// whole batch and not just within one root. Each component gets Awake and then OnEnable before the
// next one gets its Awake. A root listed twice does no harm, since WakeComponent skips what is
// already done.
void World::WakeSubtrees(std::span<GameObject* const> roots) {
    std::vector<Component*> components;
    for (GameObject* root : roots)
        CollectActive(*root, components);
    // Destruction waits for the end of the frame, so these pointers stay valid throughout.
    std::stable_sort(components.begin(), components.end(), ByExecutionOrder);
    for (Component* component : components)
        WakeComponent(*component);
}

void World::DisableSubtree(GameObject& root) {
    std::vector<Component*> components;
    CollectAll(root, components);
    for (Component* component : components)
        DisableComponent(*component);
}

// The bookkeeping is complete before OnEnable runs, so a component that disables itself there has
// a valid slot to give up.
void World::EnableComponent(Component& component) {
    if (component._onEnableCalled) return;
    component._onEnableCalled = true;
    component._updateSlot = static_cast<int>(_updateList.size());
    // Compare with the last enabled component, not with a hole a disabled one left at the end:
    // otherwise a component that belongs earlier is appended and never sorted into place.
    auto last = std::find_if(_updateList.rbegin(), _updateList.rend(), [](const Component* c) { return c; });
    if (last != _updateList.rend() && ByExecutionOrder(&component, *last)) _updateListNeedsSort = true;
    _updateList.push_back(&component);
    // A component disabled and enabled again before its Start is queued twice; RunStarts checks
    // _started, so it still starts once. The id is stored with the pointer because the component
    // may be freed while it waits.
    if (!component._started) _startQueue.emplace_back(component.Id(), &component);
    Call(component, "OnEnable", [&] { component.OnEnable(); });
}

void World::DisableComponent(Component& component) {
    // Before the check: a routine may have started in Awake, before the component was enabled.
    _routines->StopAll(component);
    if (!component._onEnableCalled) return;
    component._onEnableCalled = false;
    // The slot is nulled rather than erased: RunPhase may be walking this list by index, and
    // erasing would shift later components so that one is skipped.
    _updateList[static_cast<std::size_t>(component._updateSlot)] = nullptr;
    component._updateSlot = -1;
    _updateListHasHoles = true;
    Call(component, "OnDisable", [&] { component.OnDisable(); });
}

// [SECTION] Frames

void World::RunStarts() {
    // Loops until the queue stays empty, so components enabled by a Start are themselves started
    // in this call. Sorting applies to each round: a component queued during a round starts after
    // that round, even if its execution order is lower.
    while (!_startQueue.empty()) {
        auto queue = std::move(_startQueue);
        _startQueue.clear();
        // Components destroyed before their Start are freed: drop them before the sort reads them.
        std::erase_if(queue, [](const auto& entry) { return !object_table::IsAlive(entry.first); });
        std::stable_sort(queue.begin(), queue.end(),
                         [](const auto& a, const auto& b) { return ByExecutionOrder(a.second, b.second); });
        for (auto& [id, component] : queue) {
            // Checked per entry because an earlier Start in the same round may have disabled this
            // component. It is dropped here without being marked started, so EnableComponent
            // queues it again the next time it is enabled.
            if (!object_table::IsAlive(id) || component->_started || !component->_onEnableCalled) continue;
            component->_started = true;
            Call(*component, "Start", [started = component] { started->Start(); });
        }
    }
}

// Holes are removed before sorting because ByExecutionOrder dereferences both pointers. Both steps
// move entries, so the slots are rewritten afterwards; with a stale slot, DisableComponent would
// null out another component. It must not run during a walk of the list, and RunPhase calls it
// only before its loop.
void World::CompactUpdateList() {
    if (_updateListHasHoles) {
        std::erase(_updateList, nullptr);
        _updateListHasHoles = false;
    }
    if (_updateListNeedsSort) {
        std::stable_sort(_updateList.begin(), _updateList.end(), ByExecutionOrder);
        _updateListNeedsSort = false;
    }
    for (std::size_t i = 0; i < _updateList.size(); ++i)
        _updateList[i]->_updateSlot = static_cast<int>(i);
}

void World::RunPhase(Phase phase) {
    if (_updateListHasHoles || _updateListNeedsSort) CompactUpdateList();
    // Components enabled during the walk are appended and wait for the next phase (they have not
    // started yet); disabled ones leave a hole that is skipped.
    const std::size_t count = _updateList.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Read afresh from the list at each index, so a component that an earlier callback in this
        // phase disabled is seen as null.
        Component* component = _updateList[i];
        if (!component || !component->_started) continue;
        switch (phase) {
        case Phase::FixedUpdate:
            Call(*component, "FixedUpdate", [&] { component->FixedUpdate(); });
            break;
        case Phase::Update:
            Call(*component, "Update", [&] { component->Update(); });
            break;
        case Phase::LateUpdate:
            Call(*component, "LateUpdate", [&] { component->LateUpdate(); });
            break;
        }
    }
}

void World::Step(double deltaSeconds) {
    StepFrame(deltaSeconds, std::nullopt);
}

void World::StepReplayed(double deltaSeconds, std::size_t loadsToFinish) {
    StepFrame(deltaSeconds, loadsToFinish);
}

// Runs one frame. With loadsToFinish empty it takes whatever background loads are complete; with a
// number it finishes exactly that many, so a replay sees loads arrive in the same frames as its
// recording.
void World::StepFrame(double deltaSeconds, std::optional<std::size_t> loadsToFinish) {
    if (_inFrame) throw InvalidOperationError("World::Step was called from inside a frame.");
    _inFrame = true;
    deltaSeconds = std::max(0.0, deltaSeconds);
    _time.unscaledDeltaTime = deltaSeconds;
    _time.timeScale = _timeScales.Effective();
    _time.deltaTime = deltaSeconds * _time.timeScale;
    _time.unscaledTime += deltaSeconds;
    // Both values are provisional: PlanFixedSteps lowers them if it has to drop a backlog.
    _time.time += _time.deltaTime;
    // Settled before any callback runs, so that all of them see the frame's final deltaTime.
    const double step = _time.fixedDeltaTime;
    const int steps = PlanFixedSteps(step);

    CallSystems("OnFrameStart", [&](IEngineSystem& system) { system.OnFrameStart(*this); });
    // What the worker has finished reaches the game before its callbacks run.
    if (!loadsToFinish) {
        _loadsFinished = _loader->FinishCompleted();
    } else if (_loader->FinishExactly(*loadsToFinish)) {
        _loadsFinished = *loadsToFinish;
    } else {
        _loadsFinished = 0;
        log::Error(nullptr,
                   "Frame {} of the replay finished {} loads in its recording, but fewer are under way: "
                   "this run no longer follows its recording, and ends.",
                   _time.frameCount, *loadsToFinish);
        // Inside a frame this only sets the request, so the rest of the frame still runs and the
        // world quits in EndOfFrame.
        Quit(1);
    }
    _sceneLoads->BeginFrame();
    RunStarts();
    for (int i = 0; i < steps; ++i) {
        _fixedAccumulator -= step;
        _time.fixedTime += step;
        // Repeated before each step and again before Update, so components enabled by the previous
        // step have had their Start before their first FixedUpdate or Update.
        RunStarts();
        RunPhase(Phase::FixedUpdate);
        // Three separate passes: every system has finished its OnFixedStep before one gets
        // OnFixedStepResults, and likewise before OnFixedStepEvents.
        CallSystems("OnFixedStep", [&](IEngineSystem& system) { system.OnFixedStep(*this); });
        CallSystems("OnFixedStepResults", [&](IEngineSystem& system) { system.OnFixedStepResults(*this); });
        CallSystems("OnFixedStepEvents", [&](IEngineSystem& system) { system.OnFixedStepEvents(*this); });
    }
    // The fraction of a step left over, for drawing between two fixed states. With a step of 0.02
    // s and 0.05 s accumulated, two steps run, 0.01 s remains and the result is 0.5. The clamp
    // covers the tiny negative remainder that the epsilon in PlanFixedSteps can leave.
    if (step > 0.0) _time.interpolation = std::clamp(_fixedAccumulator / step, 0.0, 1.0);
    RunStarts();
    RunPhase(Phase::Update);
    _routines->Advance();
    CallSystems("OnAdvanceTweens", [&](IEngineSystem& system) { system.OnAdvanceTweens(*this); });
    RunPhase(Phase::LateUpdate);
    CallSystems("OnLateUpdate", [&](IEngineSystem& system) { system.OnLateUpdate(*this); });
    CallSystems("OnRender", [&](IEngineSystem& system) { system.OnRender(*this, _time.interpolation); });
    CallSystems("OnRenderUi", [&](IEngineSystem& system) { system.OnRenderUi(*this); });
    EndOfFrame();
    CallSystems("OnFrameEnd", [&](IEngineSystem& system) { system.OnFrameEnd(*this); });
    ++_time.frameCount;
    // Cleared after OnFrameEnd, so a scene load requested in that hook is still queued and happens
    // at the end of the next frame.
    _inFrame = false;
}

// Adds the frame's scaled time to the accumulator and returns how many whole steps it holds;
// StepFrame subtracts them as it runs them. With a step of 0.02 s, a limit of 2 and 0.11 s
// accumulated, 5 steps are due, 0.06 s is dropped and 0.05 s stays: two steps run and 0.01 s
// carries over.
int World::PlanFixedSteps(double step) {
    _fixedAccumulator += _time.deltaTime;
    // Written as a negation so that NaN is turned away along with zero and negative steps, before
    // the division below.
    if (!(step > 0.0)) return 0;
    // Steps of 1/60 summed from 1/60 deltas must not lose one to rounding.
    constexpr double kEpsilon = 1e-9;
    const double due = std::floor((_fixedAccumulator + kEpsilon) / step);
    // At least one step is allowed whatever the setting; a limit of zero would drop every due step
    // and fixed time would stand still.
    const int limit = std::max(1, _time.maxFixedStepsPerFrame);
    if (due <= limit) return static_cast<int>(due);
    // Whole steps are dropped, the fraction of one is kept: time stays fixedTime plus the
    // accumulator, so timed routines and the physics step never drift apart.
    const double dropped = (due - limit) * step;
    _fixedAccumulator -= dropped;
    _time.deltaTime -= dropped;
    _time.time -= dropped;
    if (!_warnedOfDroppedSteps) {
        _warnedOfDroppedSteps = true;
        log::Warning(nullptr,
                     "A frame was still {:.3f} s of game time behind after {} fixed steps of {:.4f} s; that "
                     "backlog is dropped, from game time too. Said once; later drops are not logged.",
                     dropped, limit, step);
    }
    return limit;
}

void World::Tick() {
    if (!_services.clock) throw InvalidOperationError("World::Tick needs a clock.");
    double now = _services.clock->NowSeconds();
    // A negative _lastTick means no Tick has happened yet, so the first frame has zero length.
    // Later ones are capped by maximumDeltaTime, so a long stall does not arrive as one huge
    // frame.
    double delta = _lastTick < 0.0 ? 0.0 : std::min(now - _lastTick, _time.maximumDeltaTime);
    _lastTick = now;
    Step(delta);
}

void World::SetPaused(bool paused) {
    // The time spent paused is no frame's: the first Tick after it counts from here.
    if (!paused && _services.clock) _lastTick = _services.clock->NowSeconds();
    // Walks a copy, because callbacks may enable components and reallocate the list. The
    // _onEnableCalled check then skips those that an earlier callback disabled. The pointers stay
    // valid since Destroy only queues.
    std::vector<Component*> enabled(_updateList);
    for (Component* component : enabled)
        if (component && component->_onEnableCalled)
            Call(*component, "OnApplicationPause", [&] { component->OnApplicationPause(paused); });
    CallSystems("OnPause", [&](IEngineSystem& system) { system.OnPause(*this, paused); });
}

void World::Quit(int exitCode) {
    // The first nonzero code is kept: Quit(0), then Quit(3), then Quit(1) ends with 3.
    if (_exitCode == 0) _exitCode = exitCode;
    // Like a scene load: never tear down the scenes under a callback or a build in progress.
    if (_inFrame || _callbackDepth > 0 || _batchDepth > 0)
        _quitRequested = true;
    else
        QuitNow();
}

void World::QuitNow() {
    _quitRequested = false;
    _hasQuit = true;
    std::vector<Component*> enabled(_updateList);
    for (Component* component : enabled)
        if (component && component->_onEnableCalled)
            Call(*component, "OnApplicationQuit", [&] { component->OnApplicationQuit(); });
    // LoadedScenes includes the persistent scene, so unlike a Single load this takes down the
    // DontDestroyOnLoad objects too. The pointer to that scene is reset below once the scene is
    // freed.
    TearDown(LoadedScenes());
    std::erase_if(_scenes, [](const auto& scene) { return !scene->IsLoaded(); });
    _persistentScene = nullptr;
}

// Destruction comes first, so objects destroyed this frame are gone before a new scene is built. A
// quit request then discards the queued loads, and returning early leaves asynchronous ones
// unactivated.
void World::EndOfFrame() {
    ProcessDestroys();
    // Loads requested while these run wait for the next frame, so a scene that reloads itself
    // from Awake cannot spin here.
    auto loads = std::move(_pendingLoads);
    _pendingLoads.clear();
    if (_quitRequested) {
        QuitNow(); // nothing else is loaded after quitting
        return;
    }
    for (auto& [name, mode] : loads) {
        // The callback that asked for the load has returned, so nobody can catch a builder's
        // exception here; it is logged like a callback's and the frame still ends.
        try {
            LoadNow(name, mode);
        } catch (const std::exception& e) {
            log::Error(nullptr, "Loading scene '{}' threw: {}", name, e.what());
        } catch (...) {
            log::Error(nullptr, "Loading scene '{}' threw an exception that is not a std::exception", name);
        }
    }
    _sceneLoads->ActivateReady([this](const std::string& name, const SceneBuilder& build) {
        LoadNow(name, LoadSceneMode::Single, &build);
    });
}

// [SECTION] Engine systems

IEngineSystem& World::AddSystemErased(std::unique_ptr<IEngineSystem> system) {
    if (!system) throw ArgumentNullError("system");
    return *_systems.emplace_back(std::move(system));
}

// [SECTION] Objects

void World::Destroy(Object& object) {
    if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
        if (gameObject->_destroyQueued) return;
        gameObject->_destroyQueued = true;
    } else if (auto* component = dynamic_cast<Component*>(&object)) {
        if (component->_destroyQueued) return;
        component->_destroyQueued = true;
    } else {
        throw ArgumentError("Destroy: only game objects and components can be destroyed, not " +
                            object.DisplayName() + ".");
    }
    _destroyQueue.push_back(object.Id());
    CallSystems("OnDestroyRequested",
                [&](IEngineSystem& system) { system.OnDestroyRequested(*this, object); });
}

void World::ProcessDestroys() {
    // Repeats until nothing is queued, so objects destroyed from an OnDisable or OnDestroy
    // callback go in the same frame. Ids are queued instead of pointers because freeing an object
    // also frees its children, which may have entries of their own.
    while (!_destroyQueue.empty()) {
        auto queue = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (ObjectId id : queue) {
            Object* object = object_table::Find(id); // gone already when an ancestor went first
            if (auto* gameObject = dynamic_cast<GameObject*>(object))
                DestroyNow(*gameObject);
            else if (auto* component = dynamic_cast<Component*>(object))
                DestroyNow(*component);
        }
    }
}

// The whole subtree is disabled before the first OnDestroy, so those callbacks can still look at
// disabled neighbours. Components that never had Awake get no OnDestroy. Erasing the owning
// pointer from the sibling list at the end frees the object with its children.
void World::DestroyNow(GameObject& object) {
    DisableSubtree(object);
    std::vector<Component*> components;
    CollectAll(object, components);
    for (Component* component : components)
        if (component->_awoken) Call(*component, "OnDestroy", [&] { component->OnDestroy(); });
    auto& siblings = object.SiblingList();
    std::erase_if(siblings, [&](const auto& s) { return s.get() == &object; });
}

void World::DestroyNow(Component& component) {
    DisableComponent(component);
    if (component._awoken) Call(component, "OnDestroy", [&] { component.OnDestroy(); });
    std::erase_if(component.GetGameObject()._components,
                  [&](const auto& c) { return c.get() == &component; });
}

// Appends to `out` without clearing it, so a caller that reuses a vector must empty it first.
void World::FindObjectsOfType(TypeId type, std::vector<Component*>& out) const {
    for (const auto& scene : _scenes) {
        if (!scene->IsLoaded()) continue;
        for (std::size_t i = 0; i < scene->RootCount(); ++i)
            scene->Root(i).GetComponentsInChildren(type, false, out);
    }
}

// [SECTION] Scenes

void World::RegisterScene(std::string name, SceneBuilder build) {
    if (!build) throw ArgumentNullError("build");
    // Registering a plain builder discards an earlier preparation of that name; otherwise
    // LoadSceneAsync would go on using the old one while LoadScene used the new. The build index
    // in _sceneOrder is kept, so replacing a scene does not renumber the others.
    _scenePreparations.erase(name);
    if (std::find(_sceneOrder.begin(), _sceneOrder.end(), name) == _sceneOrder.end())
        _sceneOrder.push_back(name);
    _sceneBuilders[std::move(name)] = std::move(build);
}

const std::string& World::SceneNameAt(int index) const {
    if (index < 0 || index >= static_cast<int>(_sceneOrder.size()))
        throw ArgumentOutOfRangeError("index", "No scene has the build index " + std::to_string(index) + ".");
    return _sceneOrder[static_cast<std::size_t>(index)];
}

void World::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!_sceneBuilders.count(name))
        throw ArgumentError("LoadScene: no scene named '" + std::string(name) + "'.");
    if (_inFrame || _callbackDepth > 0 || _batchDepth > 0) {
        // Requests for additive A, single B and additive C therefore leave B followed by C in the
        // queue.
        if (mode == LoadSceneMode::Single) _pendingLoads.clear(); // it replaces them all anyway
        _pendingLoads.emplace_back(std::string(name), mode);
        return;
    }
    LoadNow(std::string(name), mode);
}

// Leaves the emptied scenes in _scenes, so systems can still read them in OnSceneUnloaded;
// removing them is up to the caller.
void World::TearDown(const std::vector<Scene*>& scenes) {
    // Disable everything first, then destroy everything: OnDestroy of one object may still look at
    // another of the same scenes, which is then disabled but not yet gone.
    for (Scene* scene : scenes)
        for (GameObject* root : RootsOf(*scene))
            DisableSubtree(*root);
    for (Scene* scene : scenes) {
        std::vector<Component*> components;
        for (GameObject* root : RootsOf(*scene))
            CollectAll(*root, components);
        for (Component* component : components)
            if (component->_awoken) Call(*component, "OnDestroy", [&] { component->OnDestroy(); });
    }
    for (Scene* scene : scenes) {
        scene->_loaded = false;
        // Objects are freed before what the scene kept alive for them, since they may still use
        // those assets while being destroyed.
        scene->_roots.clear();
        scene->_kept.clear();
        if (scene == _activeScene) _activeScene = nullptr;
        CallSystems("OnSceneUnloaded", [&](IEngineSystem& system) { system.OnSceneUnloaded(*this, *scene); });
    }
}

// Replaces or adds a scene at once, so callers must make sure no callback or build is running.
// `build` takes the place of the registered builder when given. Exceptions from the builder are
// passed on after the partial scene is removed; in Single mode the old scenes are already gone by
// then.
void World::LoadNow(const std::string& name, LoadSceneMode mode, const SceneBuilder* build) {
    auto builder = _sceneBuilders.find(name);
    if (mode == LoadSceneMode::Single) {
        std::vector<Scene*> replaced;
        for (const auto& scene : _scenes)
            if (scene.get() != _persistentScene && scene->IsLoaded()) replaced.push_back(scene.get());
        TearDown(replaced);
        std::erase_if(_scenes, [&](const auto& scene) { return scene.get() != _persistentScene; });
    }
    Scene& scene = *_scenes.emplace_back(std::make_unique<Scene>(*this, name));
    // Set before building, so that roots the builder creates count as part of a loaded scene and
    // can be woken when the batch ends.
    scene._loaded = true;
    if (mode == LoadSceneMode::Single || !_activeScene) _activeScene = &scene;

    // While the depth is above zero nothing wakes, so the builder can link objects together before
    // their first Awake.
    ++_batchDepth;
    try {
        (build ? *build : builder->second)(scene);
    } catch (...) {
        // Nothing of it has woken yet, so it goes without callbacks: no half-built scene stays.
        --_batchDepth;
        _batchRoots.clear();
        scene._loaded = false;
        scene._roots.clear();
        if (_activeScene == &scene) _activeScene = nullptr;
        std::erase_if(_scenes, [&](const auto& s) { return s.get() == &scene; });
        throw;
    }
    --_batchDepth;
    std::vector<GameObject*> roots = RootsOf(scene);
    // The builder may also have created roots in other loaded scenes, such as the persistent one.
    // They are woken together with this scene's, in one shared execution order.
    if (_batchDepth == 0) {
        // Those of this scene are among its roots already.
        std::copy_if(_batchRoots.begin(), _batchRoots.end(), std::back_inserter(roots),
                     [&](const GameObject* root) { return &root->GetScene() != &scene; });
        _batchRoots.clear();
    }
    WakeSubtrees(roots);
}

Scene* World::FindScene(std::string_view name) const {
    for (const auto& scene : _scenes)
        if (scene->IsLoaded() && scene->Name() == name) return scene.get();
    return nullptr;
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> loaded;
    for (const auto& scene : _scenes)
        if (scene->IsLoaded()) loaded.push_back(scene.get());
    return loaded;
}

// Created on first use and again after a quit has removed it. Being marked loaded lets its objects
// wake and be found like those of other scenes.
Scene& World::PersistentScene() {
    if (!_persistentScene) {
        _persistentScene = _scenes.emplace_back(std::make_unique<Scene>(*this, "DontDestroyOnLoad")).get();
        _persistentScene->_loaded = true;
    }
    return *_persistentScene;
}

void World::DontDestroyOnLoad(GameObject& root) {
    if (root.Parent()) {
        log::Warning(
            &root, "DontDestroyOnLoad only keeps root objects; this one is a child and stays in its scene.");
        return;
    }
    Scene& persistent = PersistentScene();
    if (&root.GetScene() == &persistent) return;
    auto& roots = root.GetScene()._roots;
    auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& r) { return r.get() == &root; });
    // Only ownership moves: the object keeps its address and gets no callbacks. The slot it leaves
    // is null, so it must be erased before anything walks those roots.
    persistent._roots.push_back(std::move(*it));
    roots.erase(it);
    root.SetSceneRecursive(persistent);
}

// Builds an object and its children as one batch, so `build` can finish wiring them before any
// Awake runs. At the outermost level they wake before this returns; inside another batch they wait
// for that one to end. If `build` throws, the partial object is removed and the exception passed
// on.
GameObject& World::CreateHierarchy(Scene& scene, std::string name,
                                   const std::function<void(GameObject&)>& build, GameObject* parent) {
    ++_batchDepth;
    // Nested hierarchies that this build completes are queued for the enclosing batch; if the build
    // then fails they are dropped with it, or the next batch would wake freed objects.
    const std::size_t queuedBefore = _batchRoots.size();
    GameObject* root = nullptr;
    try {
        root = &scene.CreateGameObject(std::move(name), parent);
        build(*root);
    } catch (...) {
        --_batchDepth;
        _batchRoots.resize(queuedBefore);
        if (root) std::erase_if(root->SiblingList(), [&](const auto& s) { return s.get() == root; });
        throw;
    }
    --_batchDepth;
    if (_batchDepth > 0) {
        _batchRoots.push_back(root); // the enclosing batch wakes it with everything else
    } else if (scene.IsLoaded()) {
        std::vector<GameObject*> roots{root};
        // Also wakes roots that `build` created outside this hierarchy. The new root can appear
        // twice here, since CreateGameObject queues it too when it has no parent and the scene is
        // loaded.
        roots.insert(roots.end(), _batchRoots.begin(), _batchRoots.end());
        _batchRoots.clear();
        WakeSubtrees(roots);
    }
    return *root;
}

// [SECTION] Asynchronous loading

void World::RegisterPreparedScene(std::string name, ScenePreparation prepare) {
    if (!prepare) throw ArgumentNullError("prepare");
    if (std::find(_sceneOrder.begin(), _sceneOrder.end(), name) == _sceneOrder.end())
        _sceneOrder.push_back(name);
    // LoadScene cannot wait for the worker: it prepares here, then builds.
    _sceneBuilders[name] = [prepare](Scene& scene) {
        LoadProgress progress;
        prepare(progress)(scene);
    };
    _scenePreparations[std::move(name)] = std::move(prepare);
}

// An unknown name throws here, at the call. A scene without a preparation has no work for the
// loader, so its builder goes straight into the queue; both kinds are built later, in EndOfFrame.
SceneLoadOperation World::LoadSceneAsync(std::string_view name) {
    auto builder = _sceneBuilders.find(name);
    if (builder == _sceneBuilders.end())
        throw ArgumentError("LoadSceneAsync: no scene named '" + std::string(name) + "'.");
    auto preparation = _scenePreparations.find(name);
    if (preparation == _scenePreparations.end()) return _sceneLoads->Add(std::string(name), builder->second);
    return _sceneLoads->Add(std::string(name),
                            _loader->Load("scene:" + std::string(name), preparation->second));
}

// [SECTION] Assets

Asset* World::AddAsset(TypeId type, std::string name) {
    if (!type || !type->createObject || !IsAssignable(type, TypeOf<Asset>()))
        throw ArgumentError("CreateAsset: " + (type ? type->name : std::string("null")) +
                            " is not a registered asset type that can be made.");
    Object* made = type->createObject();
    ObjectAccess::SetType(*made, type);
    auto* asset = dynamic_cast<Asset*>(made);
    asset->_name = std::move(name);
    _assets.emplace_back(asset);
    return asset;
}

// Frees the asset immediately, unlike Destroy, which waits for the end of the frame. An asset this
// world does not own is left alone.
void World::DestroyAsset(Asset& asset) {
    std::erase_if(_assets, [&](const std::unique_ptr<Asset>& made) { return made.get() == &asset; });
}

// Returns the oldest surviving asset of the type or of one derived from it, since _assets is kept
// in creation order, and null if there is none.
Asset* World::FindAsset(TypeId type) const {
    for (const auto& asset : _assets)
        if (IsAssignable(asset->Type(), type)) return asset.get();
    return nullptr;
}

} // namespace rl
