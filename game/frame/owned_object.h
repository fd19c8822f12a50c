#pragma once
// A plain object (a service) made by the framework and owned by whoever holds this. It has a slot
// in the object table, so every Ref to it reads null once it is gone.

#include "engine/core/ref.h"

namespace rl {

class OwnedObject {
public:
    // Takes ownership of `instance`, an object of exact type `type`, deleted with `destroy`.
    OwnedObject(TypeId type, void* instance, void (*destroy)(void*));
    OwnedObject(OwnedObject&& other) noexcept;
    OwnedObject& operator=(OwnedObject&& other) noexcept;
    ~OwnedObject();

    const AnyRef& Get() const { return _ref; }
    // Hands the instance to the caller; its slot is freed.
    void* Release();

private:
    AnyRef _ref;
    void (*_destroy)(void*) = nullptr;
};

} // namespace rl
