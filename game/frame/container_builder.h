#pragma once
// Collects the registrations of one container: objects that exist already, and types whose
// objects the container creates at its first use. Only the framework's containers make builders;
// composition roots receive one in ComposeDependencies and chain their registrations:
//
//     builder.Register<CurrencyStorage>().Register<SessionCurrency>().Register(*_levelSequence);

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "game/frame/owned_object.h"

#include <functional>
#include <memory>
#include <vector>

namespace rl {

// Given a type, finds an object assignable to it.
using ResolutionFunction = std::function<bool(TypeId type, AnyRef& object)>;

// One registration: an object or a type, never both.
class Dependency {
public:
    static Dependency OfObject(AnyRef object);
    static Dependency OfType(TypeId type);

    // The object's exact type for an object registration, else the registered type.
    TypeId Type() const { return _object.IsNull() ? _type : _object.type; }
    const AnyRef& Object() const { return _object; }

    friend bool operator==(const Dependency& a, const Dependency& b) {
        return a._object == b._object && a._type == b._type;
    }

private:
    Dependency(AnyRef object, TypeId type)
        : _object(object)
        , _type(type) {}
    AnyRef _object;
    TypeId _type = nullptr;
};

class ContainerBuilder {
public:
    explicit ContainerBuilder(ResolutionFunction resolutionFunction);

    // A type registration: its object is created later, with its constructor's dependencies.
    template <class T>
    ContainerBuilder& Register() {
        _dependencies.push_back(Dependency::OfType(TypeOf<T>()));
        return *this;
    }
    // An engine object (a component or an asset), owned by its scene or the world.
    ContainerBuilder& Register(Object& obj) { return Register(AnyRef::Of(obj)); }
    // A plain object the container takes over; it lives as long as the container.
    template <class T>
    requires(!std::is_base_of_v<Object, T>) ContainerBuilder& Register(std::unique_ptr<T> obj) {
        if (!obj) throw ArgumentNullError("obj");
        _owned.emplace_back(TypeOf<T>(), obj.release(), [](void* p) { delete static_cast<T*>(p); });
        return Register(_owned.back().Get());
    }
    ContainerBuilder& Register(const AnyRef& obj);

    // Orders the entries so that each comes after the entries it depends on; false on a loop.
    // With dryRun the order is kept and only the answer computed.
    bool TrySortTopologically(bool dryRun);
    // The registered object, or a new instance of the registered type.
    AnyRef GetOrCreateObject(int index);

    int DependenciesCount() const { return static_cast<int>(_dependencies.size()); }
    TypeId GetType(int index) const;
    // The objects made or taken over so far; the container keeps them for its lifetime.
    std::vector<OwnedObject> TakeOwnedObjects() { return std::move(_owned); }

private:
    bool DependsOn(const Dependency& b, const Dependency& a) const;

    ResolutionFunction _resolve;
    std::vector<Dependency> _dependencies;
    std::vector<OwnedObject> _owned;
};

} // namespace rl
