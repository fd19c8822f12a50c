/*
 * Switches off collisions between two named physics layers when the level is lost. Awake restores
 * the designers' matrix and turns the names into layer numbers, OnEnable and OnDisable tie the
 * reactor to the global lost event, and OnLost applies the change. The matrix is shared by the
 * whole physics world, so a change made here reaches every object on the two layers.
 */
#include "game/levels/on_lost_ignore_collision_between_layers.h"

#include "engine/assets/content.h"
#include "engine/assets/project_settings.h"
#include "engine/core/errors.h"
#include "engine/physics/physics.h"
#include "engine/scene/world.h"
#include "game/frame/game_events.h"

namespace rl {
namespace {

using LostHandler = GlobalEventHandler;

// The matrix the designers set in the project settings; every pair meets without them.
CollisionMatrix DesignerMatrix(World& world) {
    // Falls through to the default both when the world has no content and when the settings asset
    // is not loaded or is of another type.
    const ProjectSettings* settings =
        world.HasContent()
            ? dynamic_cast<const ProjectSettings*>(world.GetContent().FindLoaded(ProjectSettings::kPath))
            : nullptr;
    if (settings) return settings->Layers().matrix;
    CollisionMatrix all;
    // Every entry gets all 32 bits set, so no pair of layers is left out.
    all.fill(0xFFFFFFFFu);
    return all;
}

// The owner and field go into the message so that a misspelt name can be traced to the component
// that holds it.
int LayerNamed(const std::string& name, const std::string& field, const std::string& owner) {
    const int layer = Physics::NameToLayer(name);
    if (layer < 0)
        throw InvalidOperationError(owner + ": /" + field + ": no physics layer is named \"" + name +
                                    "\" in the project settings.");
    return layer;
}

} // namespace

void OnLost_IgnoreCollisionBetweenLayers::Reflect(TypeBuilder<OnLost_IgnoreCollisionBetweenLayers>& t) {
    t.Base<Component>()
        .Field("_layerName1", &OnLost_IgnoreCollisionBetweenLayers::_layerName1)
        .Field("_layerName2", &OnLost_IgnoreCollisionBetweenLayers::_layerName2)
        .CheckLoaded(&OnLost_IgnoreCollisionBetweenLayers::CheckLoaded);
}

void OnLost_IgnoreCollisionBetweenLayers::CheckLoaded(std::vector<ContentProblem>& problems) {
    if (_layerName1.empty())
        problems.push_back({"/_layerName1", "expected a physics layer's name, found none"});
    if (_layerName2.empty())
        problems.push_back({"/_layerName2", "expected a physics layer's name, found none"});
}

void OnLost_IgnoreCollisionBetweenLayers::Awake() {
    // Comes before the name lookups, which can throw: the last attempt's change is undone even
    // when a name is wrong.
    Physics::SetCollisionMatrix(DesignerMatrix(GetWorld()));
    // Both names are looked up into locals before either member is set. If the second lookup
    // throws, both members stay at -1 instead of one holding a valid layer.
    const int layer1 = LayerNamed(_layerName1, "_layerName1", DisplayName());
    const int layer2 = LayerNamed(_layerName2, "_layerName2", DisplayName());
    _layer1 = layer1;
    _layer2 = layer2;
}

void OnLost_IgnoreCollisionBetweenLayers::OnEnable() {
    GameEvents::Lost.Subscribe(LostHandler::Bind<&OnLost_IgnoreCollisionBetweenLayers::OnLost>(*this));
}

void OnLost_IgnoreCollisionBetweenLayers::OnDisable() {
    // Must bind the same method and object as OnEnable for the subscription to be found.
    GameEvents::Lost.Unsubscribe(LostHandler::Bind<&OnLost_IgnoreCollisionBetweenLayers::OnLost>(*this));
}

void OnLost_IgnoreCollisionBetweenLayers::OnLost() {
    // Both numbers are still -1 when a lookup failed in Awake, and the event is then ignored.
    if (_layer1 >= 0 && _layer2 >= 0) Physics::IgnoreLayerCollision(_layer1, _layer2);
}

} // namespace rl
