#pragma once
// Registration of types, checked by the compiler.
//
//     DefineType<PrefsLevelProgress>("PrefsLevelProgress")
//         .Base<Component>()
//         .Implements<ILevelProgress>();
//
// A type that declares `static void Reflect(TypeBuilder<T>&)` has it called by DefineType; that is
// where private designer fields and Construct operations are listed, since member pointers to them
// are only reachable from inside the class. Each module has one register function that defines its
// types; start-up calls them in dependency order (bases before the types derived from them is not
// required: the derived tables are built on first use).
//
// Construct operations are deduced from member-function pointers: only public `void Construct(...)`
// members of the type itself can be named here, so a private one or one that returns a value can't
// be registered and is never called. Pick an overload with explicit arguments:
// `.Construct<Ref<A>, Ref<B>>(&T::Construct)`.

#include "engine/core/ref.h"
#include "engine/core/type_info.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace rl {

class Component;

namespace detail {

template <class>
struct RefTarget {
    static constexpr bool isRef = false;
};
template <class U>
struct RefTarget<Ref<U>> {
    static constexpr bool isRef = true;
    using Type = U;
};

template <class X>
TypeId TargetTypeOf() {
    using Bare = std::remove_cv_t<X>;
    if constexpr (RefTarget<Bare>::isRef)
        return TypeOf<typename RefTarget<Bare>::Type>();
    else
        return TypeOf<Bare>();
}

template <class P>
ParamInfo DescribeParam() {
    if constexpr (RefTarget<P>::isRef) {
        return {TargetTypeOf<P>(), ParamKind::Reference};
    } else if constexpr (std::is_pointer_v<P>) {
        return {TargetTypeOf<std::remove_pointer_t<P>>(), ParamKind::Out};
    } else if constexpr (std::is_reference_v<P>) {
        using Referred = std::remove_reference_t<P>;
        bool readOnly = std::is_const_v<Referred> && std::is_lvalue_reference_v<P>;
        return {TargetTypeOf<Referred>(), readOnly ? ParamKind::In : ParamKind::ByReference};
    } else {
        return {TypeOf<P>(), ParamKind::Value};
    }
}

template <class... Args>
constexpr bool kAllRefs = (RefTarget<Args>::isRef && ...);

template <class P>
P ArgumentAs(const ResolvedArg& arg) {
    using U = typename RefTarget<P>::Type;
    return P(static_cast<U*>(arg.ptr), arg.id);
}

template <class T, class... Args, std::size_t... I>
void* CreateWithArgs(const ResolvedArg* args, std::index_sequence<I...>) {
    return static_cast<void*>(new T(ArgumentAs<Args>(args[I])...));
}

template <class T, class... Args>
void* Create(const ResolvedArg* args) {
    return CreateWithArgs<T, Args...>(args, std::index_sequence_for<Args...>{});
}

template <class T, class... Args, std::size_t... I>
void InvokeWithArgs(T* self, void (T::*method)(Args...), const ResolvedArg* args, std::index_sequence<I...>) {
    (self->*method)(ArgumentAs<Args>(args[I])...);
}

template <class T, class B>
void* Upcast(void* p) {
    return static_cast<B*>(static_cast<T*>(p));
}

template <class T, class Builder>
concept HasReflect = requires(Builder& b) {
    T::Reflect(b);
};

template <class>
struct ListElement {
    static constexpr bool isList = false;
};
template <class E>
struct ListElement<std::vector<E>> {
    static constexpr bool isList = true;
    using Type = E;
};

} // namespace detail

// The type-erased handling of values of type F (see ValueOps).
template <class F>
const ValueOps& ValueOpsOf() {
    static const ValueOps ops = [] {
        ValueOps made;
        made.type = TypeOf<F>();
        made.target = made.type;
        made.copy = [](void* dst, const void* src) { *static_cast<F*>(dst) = *static_cast<const F*>(src); };
        if constexpr (detail::RefTarget<F>::isRef) {
            using T = typename detail::RefTarget<F>::Type;
            made.shape = ValueShape::Reference;
            made.target = TypeOf<T>();
            made.setReference = [](void* value, TypeId exact, void* whole, ObjectId id) {
                *static_cast<F*>(value) =
                    F(static_cast<T*>(CastTo(whole, exact, TypeOf<T>())), whole ? id : ObjectId{});
            };
            made.referenceId = [](const void* value) { return static_cast<const F*>(value)->Id(); };
        } else if constexpr (detail::ListElement<F>::isList) {
            using E = typename detail::ListElement<F>::Type;
            made.shape = ValueShape::List;
            made.element = &ValueOpsOf<E>();
            made.target = made.element->target;
            made.size = [](const void* list) { return static_cast<const F*>(list)->size(); };
            made.resize = [](void* list, std::size_t count) { static_cast<F*>(list)->resize(count); };
            made.at = [](void* list, std::size_t index) -> void* { return &(*static_cast<F*>(list))[index]; };
        }
        return made;
    }();
    return ops;
}

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info)
        : _info(info) {}

    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>,
                      "Base<B>: B must be a base class of T");
        _info.bases.push_back({TypeOf<B>(), &detail::Upcast<T, B>, false});
        return *this;
    }

    template <class I>
    TypeBuilder& Implements() {
        static_assert(std::is_base_of_v<I, T> && std::is_abstract_v<I>,
                      "Implements<I>: I must be an abstract base class of T");
        _info.bases.push_back({TypeOf<I>(), &detail::Upcast<T, I>, true});
        return *this;
    }

    // A public constructor. Only one whose parameters are all Ref<...> can be used by containers.
    template <class... Args>
    TypeBuilder& Constructor() {
        static_assert(std::is_constructible_v<T, Args...>, "Constructor<Args...>: T has no such constructor");
        ConstructorInfo ctor;
        ctor.parameters = {detail::DescribeParam<Args>()...};
        ctor.allInjectable = detail::kAllRefs<Args...>;
        if constexpr (detail::kAllRefs<Args...> && !std::is_abstract_v<T>)
            ctor.create = &detail::Create<T, Args...>;
        _info.constructors.push_back(std::move(ctor));
        return *this;
    }

    template <class... Args>
    TypeBuilder& Construct(void (T::*method)(Args...)) {
        ConstructInfo op;
        op.declaringType = TypeOf<T>();
        op.parameters = {detail::DescribeParam<Args>()...};
        op.allInjectable = detail::kAllRefs<Args...>;
        if constexpr (detail::kAllRefs<Args...>) {
            op.invoke = [method](void* self, const ResolvedArg* args) {
                detail::InvokeWithArgs(static_cast<T*>(self), method, args,
                                       std::index_sequence_for<Args...>{});
            };
        }
        _info.ownConstructs.push_back(std::move(op));
        return *this;
    }

    template <class F>
    TypeBuilder& Field(const char* name, F T::*member) {
        FieldInfo field;
        field.name = name;
        field.ops = &ValueOpsOf<F>();
        field.address = [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); };
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T> &&
                      std::is_copy_constructible_v<F>) {
            T prototype;
            field.defaultValue = prototype.*member;
        }
        _info.fields.push_back(std::move(field));
        return *this;
    }

    // A `void Name()` operation designer data may call by name.
    TypeBuilder& Method(const char* name, void (T::*method)()) {
        _info.methods.push_back(
            {name, TypeOf<T>(), [method](void* self) { (static_cast<T*>(self)->*method)(); }});
        return *this;
    }

    // A Ref field filled with a required neighbour component when the component asks for it
    // (ResolveDependencies), from the given source.
    template <class U>
    TypeBuilder& Neighbour(const char* name, Ref<U> T::*member, NeighbourSource source) {
        _info.neighbourFields.push_back(
            {name, &ValueOpsOf<Ref<U>>(),
             [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); }, source});
        return *this;
    }

    // The check Content runs on each loaded object of the type (TypeInfo::checkLoaded).
    TypeBuilder& CheckLoaded(void (T::*method)(std::vector<ContentProblem>&)) {
        _info.checkLoaded = [method](void* self, std::vector<ContentProblem>& problems) {
            (static_cast<T*>(self)->*method)(problems);
        };
        return *this;
    }

    // Components: lower values are created and enabled first within one creation batch.
    TypeBuilder& ExecutionOrder(int order) {
        _info.executionOrder = order;
        return *this;
    }

    // Components: at most one per scene object.
    TypeBuilder& UniquePerObject() {
        _info.uniquePerObject = true;
        return *this;
    }

private:
    TypeInfo& _info;
};

template <class T>
TypeBuilder<T> DefineType(std::string_view name) {
    TypeInfo& info = TypeStorage<T>();
    detail::AddToRegistry(info, name);
    info.kind = TypeKind::Class;
    info.isComponent = std::is_base_of_v<Component, T>;
    if constexpr (!std::is_abstract_v<T> && std::is_destructible_v<T>)
        info.destroy = [](void* p) { delete static_cast<T*>(p); };
    if constexpr (std::is_base_of_v<Object, T> && !std::is_abstract_v<T> &&
                  std::is_default_constructible_v<T>)
        info.createObject = []() -> Object* { return new T(); };
    TypeBuilder<T> builder(info);
    if constexpr (detail::HasReflect<T, TypeBuilder<T>>) T::Reflect(builder);
    return builder;
}

template <class I>
TypeBuilder<I> DefineInterface(std::string_view name) {
    static_assert(std::is_abstract_v<I>, "an interface is an abstract class");
    TypeInfo& info = TypeStorage<I>();
    detail::AddToRegistry(info, name);
    info.kind = TypeKind::Interface;
    return TypeBuilder<I>(info);
}

// Plain value types that appear as fields and parameters.
template <class V>
void DefineValueType(std::string_view name) {
    TypeInfo& info = TypeStorage<V>();
    detail::AddToRegistry(info, name);
    info.kind = TypeKind::Value;
}

// An enumeration, with the names designer data uses for its values.
template <class E>
void DefineEnum(std::string_view name, std::vector<Enumerator> enumerators) {
    static_assert(std::is_enum_v<E>);
    DefineValueType<E>(name);
    TypeInfo& info = TypeStorage<E>();
    info.enumerators = std::move(enumerators);
    info.writeEnum = [](void* value, int64_t number) { *static_cast<E*>(value) = static_cast<E>(number); };
    info.readEnum = [](const void* value) { return static_cast<int64_t>(*static_cast<const E*>(value)); };
}

} // namespace rl
