/*
 * Ties a plain instance to its object-table slot: construction allocates the slot, destruction or
 * Release frees it, and a move hands both on, leaving the source empty.
 */
#include "game/frame/owned_object.h"

#include <utility>

namespace rl {

OwnedObject::OwnedObject(TypeId type, void* instance, void (*destroy)(void*))
    : _ref{type, instance, object_table::Allocate(nullptr)}
    , _destroy(destroy) {}

OwnedObject::OwnedObject(OwnedObject&& other) noexcept
    : _ref(std::exchange(other._ref, {}))
    , _destroy(std::exchange(other._destroy, nullptr)) {}

OwnedObject& OwnedObject::operator=(OwnedObject&& other) noexcept {
    if (this != &other) {
        this->~OwnedObject();
        new (this) OwnedObject(std::move(other));
    }
    return *this;
}

OwnedObject::~OwnedObject() {
    if (!_ref.ptr) return;
    // The slot is freed first, so Refs already read null while the instance is being destroyed.
    object_table::Release(_ref.id);
    _destroy(_ref.ptr);
}

void* OwnedObject::Release() {
    object_table::Release(_ref.id);
    return std::exchange(_ref, {}).ptr;
}

} // namespace rl
