#include "game/frame/typed_cache.h"

#include "engine/core/errors.h"

namespace rl {

bool TypedCache::TryRegister(const AnyRef& object, AnyRef* registered) {
    if (object.IsNull()) throw ArgumentNullError("obj");
    for (const auto& [type, stored] : _byType) {
        if (type == object.type) {
            if (registered) *registered = stored;
            return false;
        }
    }
    _all.push_back(object);
    _byType.emplace_back(object.type, object);
    return true;
}

bool TypedCache::TryGet(TypeId type, AnyRef& object) {
    if (!type) throw ArgumentNullError("type");
    for (const auto& [key, stored] : _byType) {
        if (key == type) {
            object = stored;
            return true;
        }
    }
    for (const AnyRef& candidate : _all) {
        if (IsAssignable(candidate.type, type)) {
            _byType.emplace_back(type, candidate);
            object = candidate;
            return true;
        }
    }
    object = {};
    return false;
}

void TypedCache::AddAllObjectsTo(ObjectSet& target) const {
    for (const AnyRef& object : _all) target.Add(object);
}

void TypedCache::Clear() {
    _all.clear();
    _byType.clear();
}

} // namespace rl
