#include "game/frame/validation.h"

#include "engine/core/errors.h"
#include "engine/scene/asset.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/frame/list_pool.h"
#include "game/frame/validation_anchor.h"
#include "game/frame/validation_errors.h"

namespace rl {
namespace {

const GameObject& Checked(const Component* context, TypeId type) {
    if (!context) throw ArgumentNullError("context");
    if (!type) throw ArgumentNullError("type");
    return context->GetGameObject();
}

} // namespace

Component& Require(const Component* context, TypeId type) {
    const GameObject& object = Checked(context, type);
    if (Component* found = object.GetComponent(type)) return *found;
    throw ComponentValidationError(type, object.Name());
}

Component& RequireInParent(const Component* context, TypeId type) {
    const GameObject& object = Checked(context, type);
    if (Component* found = object.GetComponentInParent(type)) return *found;
    throw ParentComponentValidationError(type, object.Name());
}

Component& RequireInChildren(const Component* context, TypeId type) {
    const GameObject& object = Checked(context, type);
    if (Component* found = object.GetComponentInChildren(type)) return *found;
    throw ChildrenComponentValidationError(type, object.Name());
}

Object& RequireAnywhere(const Component* context, TypeId type) {
    if (!type) throw ArgumentNullError("type");
    World& world = context ? context->GetWorld() : World::Current();
    ListPool<Component*>::Scoped found;
    world.FindObjectsOfType(type, *found);
    if (!found->empty()) return *found->front();
    if (IsAssignable(type, TypeOf<Asset>()))
        if (Asset* asset = world.FindAsset(type)) return *asset;
    throw AnywhereComponentValidationError(type, context ? context->GetGameObject().Name() : std::string());
}

Component& RequireFromAnchor(const Component* context, TypeId type) {
    Checked(context, type);
    GameObject& anchorObject = RequireInParent<IAnchor>(context).AnchorObject();
    if (Component* found = anchorObject.GetComponentInChildren(type)) return *found;
    throw ChildrenComponentValidationError(type, anchorObject.Name());
}

} // namespace rl
