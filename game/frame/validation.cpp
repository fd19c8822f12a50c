/*
 * Finds required components by searching from the asking object and throws a typed error where the
 * search comes back empty. The lookups tied to an object pass through Checked first, while
 * RequireAnywhere accepts a missing context. The anchor lookup is built from two searches, up to
 * the anchor and then down from it.
 */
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

// Tests the context first, so when both are null the error names the context.
const GameObject& Checked(RequireContext context, TypeId type) {
    if (!context.SceneObject()) throw ArgumentNullError("context");
    if (!type) throw ArgumentNullError("type");
    return *context.SceneObject();
}

} // namespace

// A null component becomes an empty context without an error; the lookup decides whether that is
// allowed.
RequireContext::RequireContext(const Component* component)
    : _object(component ? &component->GetGameObject() : nullptr) {}

Component& Require(RequireContext context, TypeId type) {
    const GameObject& object = Checked(context, type);
    if (Component* found = object.GetComponent(type)) return *found;
    throw ComponentValidationError(type, object.Name());
}

Component& RequireInParent(RequireContext context, TypeId type) {
    const GameObject& object = Checked(context, type);
    if (Component* found = object.GetComponentInParent(type)) return *found;
    throw ParentComponentValidationError(type, object.Name());
}

Component& RequireInChildren(RequireContext context, TypeId type) {
    const GameObject& object = Checked(context, type);
    if (Component* found = object.GetComponentInChildren(type)) return *found;
    throw ChildrenComponentValidationError(type, object.Name());
}

// Checked is not used because the context may be null; the current world is then searched and the
// error carries an empty name.
Object& RequireAnywhere(RequireContext context, TypeId type) {
    if (!type) throw ArgumentNullError("type");
    const GameObject* asking = context.SceneObject();
    World& world = asking ? asking->GetWorld() : World::Current();
    ListPool<Component*>::Scoped found;
    world.FindObjectsOfType(type, *found);
    if (!found->empty()) return *found->front();
    // Assets are tried only after components, and only for a type that is itself an asset type.
    if (IsAssignable(type, TypeOf<Asset>()))
        if (Asset* asset = world.FindAsset(type)) return *asset;
    throw AnywhereComponentValidationError(type, asking ? asking->Name() : std::string());
}

Component& RequireFromAnchor(RequireContext context, TypeId type) {
    // Called only for its exceptions, so a null type is reported before any search for an anchor.
    Checked(context, type);
    // With no anchor above, this throws the parent error for IAnchor, not for the requested type.
    GameObject& anchorObject = RequireInParent<IAnchor>(context).AnchorObject();
    if (Component* found = anchorObject.GetComponentInChildren(type)) return *found;
    // Names the anchor's object, where the search began, not the one that asked.
    throw ChildrenComponentValidationError(type, anchorObject.Name());
}

} // namespace rl
