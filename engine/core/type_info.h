#pragma once
// The type registry's records: what the engine and the dependency framework know of a type without
// an instance of it.
//
// A TypeId is the address of the type's one TypeInfo; TypeOf<T>() gives it for any T, registered or
// not (an unregistered type has identity and a fallback name, nothing else). Registration fills in
// the rest (engine/core/type_builder.h): the registered name, bases and interfaces, constructors,
// Construct operations and designer fields. The derived tables (all ancestors with the pointer
// casts that reach them, own-then-inherited Construct operations) are built on first use.

#include "engine/core/object.h"

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

class Object;

enum class TypeKind { Value, Class, Interface };

// How a parameter is passed. Only Reference parameters (Ref<T> by value) can be injected; the other
// kinds are recorded so that the framework can name the operation that cannot be injected.
enum class ParamKind { Reference, Value, In, Out, ByReference };

struct ParamInfo {
    TypeId type = nullptr;
    ParamKind kind = ParamKind::Value;

    bool IsInjectable() const { return kind == ParamKind::Reference; }
};

// An argument ready for a call: a pointer already converted to the parameter's type, and the id
// that tells whether the object behind it is still alive.
struct ResolvedArg {
    void* ptr = nullptr;
    ObjectId id;
};

using CastFn = void* (*)(void*);

struct BaseInfo {
    TypeId type = nullptr;
    CastFn upcast = nullptr; // derived* -> base*
    bool isInterface = false;
};

// A type reachable from another one by upcasts, with the casts along the way.
struct AncestorInfo {
    static constexpr int kMaxDepth = 8;
    TypeId type = nullptr;
    std::array<CastFn, kMaxDepth> chain{};
    int length = 0;

    void* Cast(void* p) const {
        for (int i = 0; i < length; ++i)
            p = chain[i](p);
        return p;
    }
};

// A public `void Construct(...)` operation, declared by `declaringType`.
struct ConstructInfo {
    const char* name = "Construct";
    TypeId declaringType = nullptr;
    std::vector<ParamInfo> parameters;
    bool allInjectable = false;
    // `self` points at the declaring type; null when a parameter is not injectable.
    std::function<void(void* self, const ResolvedArg* args)> invoke;
};

// A Construct operation as seen from a (possibly derived) type: the cast from that type to the
// declaring one comes with it.
struct ConstructBinding {
    const ConstructInfo* op = nullptr;
    AncestorInfo toDeclaring;
};

struct ConstructorInfo {
    std::vector<ParamInfo> parameters;
    bool allInjectable = false;
    // Makes a new instance on the heap and answers a pointer to it as the exact type; null when a
    // parameter is not injectable.
    void* (*create)(const ResolvedArg* args) = nullptr;
};

// How a value of one C++ type is handled without knowing the type: what designer-data loading
// and template cloning need. One instance per type, made by ValueOpsOf<F>() (type_builder.h).
enum class ValueShape { Plain, Reference, List };

struct ValueOps {
    ValueShape shape = ValueShape::Plain;
    TypeId type = nullptr;   // the C++ type itself (int, Ref<Marker>, std::vector<...>)
    TypeId target = nullptr; // Plain: the type; Reference: T of Ref<T>; List: the element's target
    void (*copy)(void* dst, const void* src) = nullptr;
    // Reference: assign an object given as its exact type, whole pointer and id (a null pointer
    // clears it), or read the id of the one held.
    void (*setReference)(void* value, TypeId exact, void* whole, ObjectId id) = nullptr;
    ObjectId (*referenceId)(const void* value) = nullptr;
    // List: its element's handling and the container operations.
    const ValueOps* element = nullptr;
    std::size_t (*size)(const void* list) = nullptr;
    void (*resize)(void* list, std::size_t count) = nullptr;
    void* (*at)(void* list, std::size_t index) = nullptr;
};

// A designer-set field: loaded from designer data by name.
struct FieldInfo {
    std::string name;
    const ValueOps* ops = nullptr;
    std::function<void*(void* owner)> address; // owner points at the declaring type
    std::any defaultValue;                     // empty when the declaring type cannot be made alone

    TypeId Type() const { return ops->type; }
};

// A public `void Name()` operation that designer data can wire to (a button, an event's callback
// list) by name.
struct MethodInfo {
    std::string name;
    TypeId declaringType = nullptr;
    std::function<void(void* self)> invoke; // self points at the declaring type
};

// Where a component fetches a field marked as a required neighbour, in its creation step.
enum class NeighbourSource { Local = 0, FromParents = 1, FromChildren = 2, Global = 3, Anchor = 4 };

// A field of a component that is filled with a required neighbour (see ResolveDependencies).
struct NeighbourFieldInfo {
    std::string name;
    const ValueOps* ops = nullptr; // a Reference
    std::function<void*(void* owner)> address;
    NeighbourSource source = NeighbourSource::Local;
};

// What a check of loaded designer data (TypeInfo::checkLoaded) found wrong in one object: where, as
// a JSON Pointer below the object's "fields" ("/_carConfigs/1"), and what was expected.
struct ContentProblem {
    std::string field;
    std::string message;
};

// An enumeration's named values, for designer data that names them.
struct Enumerator {
    std::string name;
    int64_t value = 0;
};

struct TypeInfo {
    std::string name;
    bool registered = false;
    TypeKind kind = TypeKind::Value;
    bool isAbstract = false;
    bool isEngineObject = false; // derives from Object
    bool isComponent = false;    // derives from Component
    int executionOrder = 0;      // components: lower runs first within a creation batch
    bool uniquePerObject = false;

    std::vector<BaseInfo> bases;
    std::vector<ConstructorInfo> constructors;
    std::vector<ConstructInfo> ownConstructs;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<NeighbourFieldInfo> neighbourFields;
    // Enumerations: their named values, and how to read and write one through a pointer.
    std::vector<Enumerator> enumerators;
    void (*writeEnum)(void* value, int64_t number) = nullptr;
    int64_t (*readEnum)(const void* value) = nullptr;

    // Checks of designer data that need the object as built (what its references name, values
    // made whole): Content runs them on every asset and every template or scene component of the
    // type, its bases' too, once a load is built, and a problem refuses the whole load. They may
    // also normalise a value in place. `self` points at the declaring type.
    std::function<void(void* self, std::vector<ContentProblem>& problems)> checkLoaded;

    void (*destroy)(void* exact) = nullptr; // deletes an instance made by a constructor or factory
    Object* (*createObject)() = nullptr;    // default-constructs an engine object of this type

    // Self first, then every base and interface, nearest first, without repeats.
    const std::vector<AncestorInfo>& Ancestors() const {
        return _ancestorsBuilt ? _ancestors : BuildAncestors();
    }
    // The type's own Construct operations in declaration order, then its bases' (recursively).
    const std::vector<ConstructBinding>& Constructs() const {
        return _constructsBuilt ? _constructs : BuildConstructs();
    }

private:
    const std::vector<AncestorInfo>& BuildAncestors() const;
    const std::vector<ConstructBinding>& BuildConstructs() const;

    mutable std::vector<AncestorInfo> _ancestors;
    mutable std::vector<ConstructBinding> _constructs;
    mutable bool _ancestorsBuilt = false;
    mutable bool _constructsBuilt = false;
};

std::string DemangledName(const char* mangled);

template <class T>
TypeInfo& TypeStorage() {
    static TypeInfo info = [] {
        TypeInfo made;
        made.name = DemangledName(typeid(T).name());
        made.kind = std::is_class_v<T> ? TypeKind::Class : TypeKind::Value;
        made.isAbstract = std::is_abstract_v<T>;
        made.isEngineObject = std::is_base_of_v<Object, T>;
        return made;
    }();
    return info;
}

template <class T>
TypeId TypeOf() {
    return &TypeStorage<std::remove_cvref_t<T>>();
}

// `from` can stand where a `to` is expected: the same type, a subclass, or an implementer.
bool IsAssignable(TypeId from, TypeId to);
// Converts a pointer to an object of exact type `exact` into a pointer to `target`; null when
// `exact` is not assignable to `target`.
void* CastTo(void* object, TypeId exact, TypeId target);
// A registered type by its registered name, or null.
TypeId FindType(std::string_view name);
// Every registered type, in registration order.
const std::vector<TypeInfo*>& RegisteredTypes();

namespace detail {
void AddToRegistry(TypeInfo& info, std::string_view name);
}

} // namespace rl
