#pragma once
// The world: loaded scenes, the frame lifecycle, time and the engine's services.
//
// One world exists at a time (World::Current()); it is made by the application or by a test and
// owns every scene, object and asset. Everything runs on the main thread.
//
// The frame (Step) is documented in docs/frame-order.md; in short: starts, fixed steps, Update,
// LateUpdate, then the end of the frame, where destroyed objects go and a scene load requested
// during the frame takes effect. Changes made from inside callbacks never invalidate the walk in
// progress: new components join the lists for the next phase, removed ones are skipped.

#include "engine/core/clock.h"
#include "engine/core/frame_time.h"
#include "engine/core/type_info.h"
#include "engine/scene/scene.h"

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

class Asset;
class Component;
class GameObject;
class IKeyValueStore;
class Object;

enum class LoadSceneMode { Single, Additive };

struct WorldServices {
    IKeyValueStore* keyValues = nullptr; // required
    IClock* clock = nullptr;             // for Tick(); Step(delta) needs none
};

class World {
public:
    explicit World(WorldServices services);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* TryCurrent();

    IKeyValueStore& KeyValues() const { return *_services.keyValues; }
    FrameTime& Time() { return _time; }
    const FrameTime& Time() const { return _time; }

    // [SECTION] Scenes
    void RegisterScene(std::string name, SceneBuilder build);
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
    // The first asset assignable to `type`, in creation order, or null.
    Asset* FindAsset(TypeId type) const;

    // [SECTION] Frames
    void Step(double deltaSeconds);
    // A frame whose delta is the clock's time since the previous Tick.
    void Tick();
    bool InFrame() const { return _inFrame; }
    // The application went to the background (true) or came back (false).
    void SetPaused(bool paused);
    // OnApplicationQuit for every enabled component, then every scene is torn down. Asked for
    // during a frame, it happens at the end of that frame (the caller may be one of the components).
    void Quit();
    bool HasQuit() const { return _hasQuit; }

private:
    friend class Component;
    friend class GameObject;
    friend class Scene;

    enum class Phase { FixedUpdate, Update, LateUpdate };

    // Lifecycle, called by game objects and components.
    bool InBatch() const { return _batchDepth > 0; }
    void WakeComponent(Component& component);
    void WakeSubtrees(std::span<GameObject* const> roots);
    void DisableSubtree(GameObject& root);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);

    template <class F>
    void Call(Component& component, const char* callback, F&& f);
    void RunStarts();
    void RunPhase(Phase phase);
    void CompactUpdateList();
    void EndOfFrame();
    void ProcessDestroys();
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void TearDown(const std::vector<Scene*>& scenes);
    void LoadNow(const std::string& name, LoadSceneMode mode);
    void QuitNow();
    Asset* AddAsset(TypeId type, std::string name);

    WorldServices _services;
    FrameTime _time;
    double _fixedAccumulator = 0.0;
    double _lastTick = -1.0;
    bool _inFrame = false;
    bool _quitRequested = false;
    bool _hasQuit = false;
    int _callbackDepth = 0;
    int _batchDepth = 0;

    std::map<std::string, SceneBuilder, std::less<>> _sceneBuilders;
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
};

} // namespace rl
