#pragma once
// References that never dangle.
//
// Ref<T> is what components keep of the objects they were given: a pointer plus the object's id.
// It reads as null once the engine object (or container-owned service) behind it is gone, and
// using an empty Ref through -> or * throws MissingReferenceError naming the type, so a component
// whose dependency never arrived fails with a clear message instead of crashing the process.
// A Ref with a null id refers to something whose lifetime the holder guarantees (a service passed
// in by reference); it is never checked.
//
// AnyRef is the type-erased form the dependency framework stores: the object's exact type, a
// pointer to the whole object, and its id.

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/core/type_info.h"

#include <cstddef>
#include <type_traits>

namespace rl {

[[noreturn]] void ThrowMissingReference(TypeId type);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* ptr, ObjectId id)
        : _ptr(ptr)
        , _id(id) {}

    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other)
        : _ptr(other.Get())
        , _id(other.Get() ? other.Id() : ObjectId{}) {}

    T* Get() const { return _ptr && (_id.IsNull() || object_table::IsAlive(_id)) ? _ptr : nullptr; }
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* p = Get();
        if (!p) ThrowMissingReference(TypeOf<T>());
        return *p;
    }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId Id() const { return _id; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }

private:
    T* _ptr = nullptr;
    ObjectId _id;
};

template <class T>
Ref<T> RefTo(T& object) {
    if constexpr (std::is_base_of_v<Object, T>)
        return Ref<T>(&object, object.Id());
    else
        return Ref<T>(&object, ObjectId{});
}

struct AnyRef {
    TypeId type = nullptr; // exact runtime type
    void* ptr = nullptr;   // the whole object
    ObjectId id;

    // dynamic_cast to void* gives the address of the whole object, whatever base `object` is.
    static AnyRef Of(Object& object) { return {object.Type(), dynamic_cast<void*>(&object), object.Id()}; }

    // For a plain object; T must be its exact type.
    template <class T>
    requires(!std::is_base_of_v<Object, T>) static AnyRef Of(T& object, ObjectId id = {}) {
        return {TypeOf<T>(), &object, id};
    }

    bool IsNull() const { return ptr == nullptr; }
    bool IsAlive() const { return ptr && (id.IsNull() || object_table::IsAlive(id)); }
    // The engine object behind it, or null for a plain object or a destroyed one.
    Object* AsObject() const { return type && type->isEngineObject ? object_table::Find(id) : nullptr; }

    template <class T>
    Ref<T> As() const {
        return Ref<T>(static_cast<T*>(CastTo(IsAlive() ? ptr : nullptr, type, TypeOf<T>())), id);
    }
    ResolvedArg AsArgument(TypeId target) const {
        return {CastTo(IsAlive() ? ptr : nullptr, type, target), id};
    }

    friend bool operator==(const AnyRef& a, const AnyRef& b) { return a.ptr == b.ptr && a.type == b.type; }
};

// The text that names an object in messages: an engine object's own display name, else its type.
std::string DisplayText(const AnyRef& object);

} // namespace rl
