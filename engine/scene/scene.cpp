#include "engine/scene/scene.h"

#include "engine/core/errors.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace rl {

Scene::Scene(World& world, std::string name)
    : _world(world)
    , _name(std::move(name)) {}

Scene::~Scene() = default;

GameObject& Scene::CreateGameObject(std::string name, GameObject* parent) {
    if (parent && &parent->GetScene() != this)
        throw ArgumentError("CreateGameObject: the parent '" + parent->Name() +
                            "' belongs to another scene.");
    auto* made = new GameObject(*this, std::move(name));
    ObjectAccess::SetType(*made, TypeOf<GameObject>());
    if (parent) {
        made->_parent = parent;
        parent->_children.emplace_back(made);
    } else {
        _roots.emplace_back(made);
        // Not below the root of the batch being built: the batch must be told to wake it. Scenes
        // that are not loaded (a template's prototype) never wake, and may be gone before it ends.
        if (_loaded && _world.InBatch()) _world._batchRoots.push_back(made);
    }
    made->RefreshActiveInHierarchy();
    return *made;
}

} // namespace rl
