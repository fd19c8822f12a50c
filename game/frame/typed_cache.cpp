#include "game/frame/typed_cache.h"

#include "engine/core/errors.h"

namespace rl {

bool TypedCache::TryRegister(const AnyRef& object, AnyRef* registered) {
    if (object.IsNull()) throw ArgumentNullError("obj");
    for (const auto& [type, stored] : _byType) {
        if (type == object.type && !stored.IsNull()) {
            if (registered) *registered = stored;
            return false;
        }
    }
    // A type remembered as missing may be answered by the new object from now on.
    std::erase_if(_byType, [&](const auto& entry) {
        return entry.second.IsNull() && IsAssignable(object.type, entry.first);
    });
    _all.push_back(object);
    _byType.emplace_back(object.type, object);
    ++_version;
    return true;
}

bool TypedCache::TryGet(TypeId type, AnyRef& object) {
    if (!type) throw ArgumentNullError("type");
    for (const auto& [key, stored] : _byType) {
        if (key == type) {
            object = stored;
            return !stored.IsNull();
        }
    }
    for (const AnyRef& candidate : _all) {
        if (IsAssignable(candidate.type, type)) {
            _byType.emplace_back(type, candidate);
            object = candidate;
            return true;
        }
    }
    // Remembered as missing, so that asking again (a Local dependency, for every component of a
    // pass) costs one scan of _byType instead of an assignability test per stored object.
    _byType.emplace_back(type, AnyRef{});
    object = {};
    return false;
}

void TypedCache::AddAllObjectsTo(ObjectSet& target) const {
    for (const AnyRef& object : _all)
        target.Add(object);
}

void TypedCache::Clear() {
    _all.clear();
    _byType.clear();
    ++_version;
}

} // namespace rl
