#pragma once
// The world: loaded scenes, the frame lifecycle, time and the engine's services.
//
// One world exists at a time (World::Current()); it is made by the application or by a test and
// owns every scene, object and asset. Everything runs on the main thread but the worker parts of
// loads (Loader()).
//
// The frame (Step) is documented in docs/frame-order.md; in short: the systems' frame start,
// finished loads, starts, fixed steps (each followed by the systems' simulation, its results and
// its events), Update, routines, tweens, LateUpdate and the systems' late update, the 3D and UI
// passes, then the end of the frame, where destroyed objects go and a scene load requested during
// the frame takes effect, and the systems' frame end. Changes made from inside callbacks never
// invalidate the walk in progress: new components join the lists for the next phase, removed ones
// are skipped.

#include "engine/core/clock.h"
#include "engine/core/frame_time.h"
#include "engine/core/time_scale_requests.h"
#include "engine/core/type_info.h"
#include "engine/scene/async_scene_load.h"
#include "engine/scene/engine_system.h"
#include "engine/scene/scene.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

class Asset;
class Content;
class Component;
class GameObject;
class IKeyValueStore;
class Object;
class RoutineScheduler;
class World;

enum class LoadSceneMode { Single, Additive };

struct WorldServices {
    IKeyValueStore* keyValues = nullptr; // required
    IClock* clock = nullptr;             // for Tick(); Step(delta) needs none
    std::filesystem::path
        contentRoot; // the designer data folder (project settings read at once); empty: none
};

// Opens a world's content folder and applies its project settings to the world's time. The
// assets module builds scenes, so it sits above the world and cannot be called from here: it
// installs its opener (World::SetContentOpener) as its types are registered. The Content is
// handed over as a shared_ptr only because that lets this module destroy it without knowing it.
using ContentOpener = std::shared_ptr<Content> (*)(World& world, const std::filesystem::path& root);

class World {
public:
    explicit World(WorldServices services);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* TryCurrent();
    // Every world made afterwards with a content folder opens it with `opener`.
    static void SetContentOpener(ContentOpener opener);

    IKeyValueStore& KeyValues() const { return *_services.keyValues; }
    // The designer data of WorldServices::contentRoot; InvalidOperationError without one.
    Content& GetContent() const;
    bool HasContent() const { return _content != nullptr; }
    FrameTime& Time() { return _time; }
    const FrameTime& Time() const { return _time; }
    // Who slows or stops game time: each frame runs at their smallest scale (FrameTime::timeScale
    // is set from it as the frame starts, so a request made during a frame counts from the next).
    TimeScaleRequests& TimeScales() { return _timeScales; }
    const TimeScaleRequests& TimeScales() const { return _timeScales; }

    // [SECTION] Scenes
    // Scenes are numbered in the order they are first registered (their build index).
    void RegisterScene(std::string name, SceneBuilder build);
    // The name of the scene with that build index; ArgumentOutOfRangeError ("index") otherwise.
    const std::string& SceneNameAt(int index) const;
    // Single replaces every loaded scene but the persistent one: all their components are disabled,
    // then all destroyed, before the new scene is built. Requested during a frame or from inside a
    // callback, the load takes effect at the end of the frame; otherwise at once.
    void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    bool IsSceneLoadPending() const { return !_pendingLoads.empty(); }
    Scene* ActiveScene() const { return _activeScene; }
    Scene* FindScene(std::string_view name) const;
    std::vector<Scene*> LoadedScenes() const;
    // The scene of objects kept across scene loads (made on first use).
    Scene& PersistentScene();
    // Moves a root object (and its subtree) to the persistent scene.
    void DontDestroyOnLoad(GameObject& root);

    // Builds a hierarchy in code as one creation batch: `build` adds children and components, then
    // all of them are woken together, in execution order, as a loaded template would be.
    GameObject& CreateHierarchy(Scene& scene, std::string name, const std::function<void(GameObject&)>& build,
                                GameObject* parent = nullptr);

    // [SECTION] Asynchronous loading
    // The worker thread for file and asset loading (engine/core/async_load.h). Loads finish on
    // the main thread at the start of a frame; jobs left when the world goes are abandoned.
    AsyncLoader& Loader() { return *_loader; }
    // A scene whose data is made off the main thread, e.g. read from a content file: `prepare`
    // runs on the worker and returns the builder, holding what it prepared, that builds the scene
    // on the main thread. LoadScene runs both at once on the main thread; LoadSceneAsync runs
    // `prepare` as the load keyed "scene:<name>", so two requests share one preparation.
    void RegisterPreparedScene(std::string name, ScenePreparation prepare);
    // Prepares the scene in the background, then holds it until the operation allows activation;
    // the scene is activated as a Single LoadScene at the end of the first frame in which it is
    // both prepared and allowed. A scene registered with only a builder is prepared at the start
    // of the next frame. Throws ArgumentError for a scene that is not registered.
    SceneLoadOperation LoadSceneAsync(std::string_view name);

    // [SECTION] Objects
    // A game object (with its subtree) or a component goes at the end of the frame; until then it
    // is still there. Safe from any callback; destroying twice is harmless.
    void Destroy(Object& object);
    // Components assignable to `type` on active objects of every loaded scene, scene by scene in
    // hierarchy order.
    void FindObjectsOfType(TypeId type, std::vector<Component*>& out) const;

    // [SECTION] Assets
    template <class T>
    T& CreateAsset(std::string name) {
        return dynamic_cast<T&>(*AddAsset(TypeOf<T>(), std::move(name)));
    }
    // The same for a type named in designer data.
    Asset& CreateAsset(TypeId type, std::string name) { return *AddAsset(type, std::move(name)); }
    // The first asset assignable to `type`, in creation order, or null.
    Asset* FindAsset(TypeId type) const;
    // Destroys an asset made by CreateAsset at once; references to it read as null from then on.
    void DestroyAsset(Asset& asset);

    // [SECTION] Engine systems (engine/scene/engine_system.h)
    // Registers a system, which the world owns from now on: it gets its hooks after the systems
    // registered before it (from the next hook when added by a hook) and goes when the world
    // ends, after every scene, in reverse order of registration.
    template <class T>
    T& AddSystem(std::unique_ptr<T> system) {
        return dynamic_cast<T&>(AddSystemErased(std::move(system)));
    }
    // The first registered system that is a T, or null.
    template <class T>
    T* FindSystem() const {
        for (const auto& system : _systems)
            if (auto* found = dynamic_cast<T*>(system.get())) return found;
        return nullptr;
    }
    // Runs a component callback that a system raises (a trigger or contact event) as the world runs
    // its own: an exception escaping it is logged naming the component and `callback`, and a scene
    // load or quit asked for from it waits for the end of the frame.
    void InvokeCallback(Component& component, const char* callback, const std::function<void()>& code);

    // [SECTION] Frames
    void Step(double deltaSeconds);
    // A frame whose delta is the clock's time since the previous Tick.
    void Tick();
    // A frame played back from a recording: Step, but as it starts it finishes exactly the
    // `loadsToFinish` loads its recorded frame finished, waiting for the worker as long as that
    // takes, so that what the game does on a finished load happens in the same frame however fast
    // the worker is. Fewer loads under way than that: the run has left its recording, which is
    // logged as an error and ends it (Quit(1)).
    void StepReplayed(double deltaSeconds, std::size_t loadsToFinish);
    // How many loads the last frame finished as it started: what a recording keeps of the worker.
    std::size_t LoadsFinishedAtFrameStart() const { return _loadsFinished; }
    bool InFrame() const { return _inFrame; }
    // The application went to the background (true) or came back (false), as the window system
    // says when the window loses or regains focus: OnApplicationPause for every enabled component,
    // then OnPause for every system. Coming back restarts Tick's timing: the next frame does not
    // count the time spent away.
    void SetPaused(bool paused);
    // OnApplicationQuit for every enabled component, then every scene is torn down. Asked for
    // during a frame, it happens at the end of that frame (the caller may be one of the components);
    // from a callback or a creation batch between frames (a scene's builder), at the end of the next
    // frame. `exitCode` is the status the run ends with, 0 when it went well; a failure is kept when
    // a later Quit says 0, so that the runner's own clean quit cannot hide it.
    void Quit(int exitCode = 0);
    bool HasQuit() const { return _hasQuit; }
    int ExitCode() const { return _exitCode; }

private:
    friend class Component;
    friend class GameObject;
    friend class Scene;
    friend class RoutineScheduler; // runs routine code as callback code

    enum class Phase { FixedUpdate, Update, LateUpdate };

    // `loadsToFinish`: a replayed frame's (StepReplayed); none: whatever the worker has done.
    void StepFrame(double deltaSeconds, std::optional<std::size_t> loadsToFinish);

    // Lifecycle, called by game objects and components.
    bool InBatch() const { return _batchDepth > 0; }
    void WakeComponent(Component& component);
    void WakeSubtrees(std::span<GameObject* const> roots);
    void DisableSubtree(GameObject& root);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);

    template <class F>
    void Call(Component& component, const char* callback, F&& f);
    // Runs `f` on every system, guarded like a callback.
    template <class F>
    void CallSystems(const char* hook, F&& f);
    IEngineSystem& AddSystemErased(std::unique_ptr<IEngineSystem> system);
    void RunStarts();
    void RunPhase(Phase phase);
    // Adds the frame's deltaTime to the accumulator and answers how many fixed steps of `step` it
    // runs; drops the backlog beyond the limit from the accumulator and from game time.
    int PlanFixedSteps(double step);
    void CompactUpdateList();
    void EndOfFrame();
    void ProcessDestroys();
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void TearDown(const std::vector<Scene*>& scenes);
    // `build` null: the scene's registered builder.
    void LoadNow(const std::string& name, LoadSceneMode mode, const SceneBuilder* build = nullptr);
    void QuitNow();
    Asset* AddAsset(TypeId type, std::string name);

    WorldServices _services;
    FrameTime _time;
    TimeScaleRequests _timeScales;
    double _fixedAccumulator = 0.0;
    double _lastTick = -1.0;
    std::size_t _loadsFinished = 0;
    bool _warnedOfDroppedSteps = false;
    bool _inFrame = false;
    bool _quitRequested = false;
    bool _hasQuit = false;
    int _exitCode = 0;
    int _callbackDepth = 0;
    int _batchDepth = 0;

    std::map<std::string, SceneBuilder, std::less<>> _sceneBuilders;
    std::vector<std::string> _sceneOrder; // by build index
    std::map<std::string, ScenePreparation, std::less<>> _scenePreparations;
    std::vector<std::unique_ptr<Scene>> _scenes;
    Scene* _activeScene = nullptr;
    Scene* _persistentScene = nullptr;
    std::vector<std::pair<std::string, LoadSceneMode>> _pendingLoads;
    std::vector<GameObject*> _batchRoots;

    std::vector<Component*> _updateList; // enabled components; null where one was removed
    bool _updateListNeedsSort = false;
    bool _updateListHasHoles = false;
    std::vector<std::pair<ObjectId, Component*>> _startQueue; // checked by id: may die before Start
    std::vector<ObjectId> _destroyQueue;

    std::vector<std::unique_ptr<Asset>> _assets;
    std::vector<std::unique_ptr<IEngineSystem>> _systems;

    std::shared_ptr<Content> _content;
    std::unique_ptr<RoutineScheduler> _routines;
    std::unique_ptr<SceneLoadQueue> _sceneLoads;
    // Last, so it goes first: its thread is joined before anything a job could touch is freed.
    std::unique_ptr<AsyncLoader> _loader;
};

} // namespace rl
