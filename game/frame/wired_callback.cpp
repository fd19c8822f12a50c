/*
 * Turns an operation name into a registered method by searching the target's type and its bases,
 * then calls that method later through stored pointers, with no further search.
 */
#include "game/frame/wired_callback.h"

#include "engine/core/log.h"
#include "engine/core/type_info.h"
#include "engine/scene/component.h"

namespace rl {

// `bound` is written only on a match; after a false answer it is as the caller passed it.
bool BoundCallback::TryBind(const Component& owner, const std::string& entryName, const Ref<Object>& target,
                            const std::string& operation, BoundCallback& bound) {
    Object* object = target.Get();
    if (!object) {
        log::Error(&owner, "{} has no target; set its Target.", entryName);
        return false;
    }
    if (object->Type()) {
        // Nearest type first, so that an operation a subclass registers again under the same name wins.
        for (const AncestorInfo& ancestor : object->Type()->Ancestors()) {
            for (const MethodInfo& method : ancestor.type->methods) {
                if (method.name != operation) continue;
                bound._owner = &owner;
                bound._entryName = entryName;
                bound._target = target;
                // The method expects the address of its declaring type's part of the object, so
                // the adjustment is made once here.
                bound._self = ancestor.Cast(dynamic_cast<void*>(object));
                bound._method = &method;
                return true;
            }
        }
    }
    log::Error(&owner, "{}: {} has no operation named '{}'.", entryName, object->DisplayName(), operation);
    return false;
}

void BoundCallback::Invoke() const {
    // _self is a raw pointer and cannot tell that its object is gone, so _target is tested first.
    if (!_target) {
        log::Error(_owner, "{}: its target was destroyed; the callback is skipped.", _entryName);
        return;
    }
    _method->invoke(_self);
}

} // namespace rl
