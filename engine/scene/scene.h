#pragma once
// A scene: an ordered list of root objects that are loaded and unloaded together. The world owns
// its scenes; a scene owns its roots.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rl {

class GameObject;
class World;

class Scene {
public:
    Scene(World& world, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    World& GetWorld() const { return _world; }
    bool IsLoaded() const { return _loaded; }

    // A new object, active, under `parent` (which must belong to this scene) or as the last root.
    // Inside a creation batch (a scene load, World::CreateHierarchy) its components are woken when
    // the batch ends; otherwise each component is woken as it is added.
    GameObject& CreateGameObject(std::string name, GameObject* parent = nullptr);

    std::size_t RootCount() const { return _roots.size(); }
    GameObject& Root(std::size_t index) const { return *_roots.at(index); }

    // Kept while the scene is loaded: what its objects use that nothing else keeps alive (the
    // imported assets of the scene file it was built from).
    void Keep(std::shared_ptr<const void> kept) {
        if (kept) _kept.push_back(std::move(kept));
    }

private:
    friend class GameObject;
    friend class World;

    World& _world;
    std::string _name;
    bool _loaded = false;
    std::vector<std::unique_ptr<GameObject>> _roots;
    std::vector<std::shared_ptr<const void>> _kept;
};

// Fills a freshly made scene with its objects. Until scenes are read from designer data, each
// scene of the game is such a function registered with the world under the scene's name.
using SceneBuilder = std::function<void(Scene&)>;

} // namespace rl
