/*
 * Keeps the table of registered types and answers questions about how types relate. Registration
 * puts a type in both a list, which keeps registration order, and a map by name. Each type's
 * ancestor and Construct tables are built on first request by asking its bases for theirs, so one
 * request fills the tables all the way up. Assignability and pointer casts are then searches of
 * the ancestor table.
 */
#include "engine/core/errors.h"
#include "engine/core/type_info.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_map>

namespace rl {
namespace {

struct Registry {
    std::vector<TypeInfo*> types;
    std::unordered_map<std::string, TypeInfo*> byName;
};

// A local static is made on first call, so types can register during static initialisation,
// whichever source file runs first.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Puts one upcast in front of a path. If C derives from B and B from A, B's entry for A is [B to
// A]; prefixed for C it becomes [C to B, B to A], length 2, the order Cast applies them in. A path
// of 8 casts fits; a ninth throws before the array is overrun.
AncestorInfo Prefixed(CastFn first, const AncestorInfo& rest, const TypeInfo& owner) {
    if (rest.length + 1 > AncestorInfo::kMaxDepth)
        throw InvalidOperationError("Type " + owner.name + " has a base chain deeper than " +
                                    std::to_string(AncestorInfo::kMaxDepth) + ".");
    AncestorInfo made;
    made.type = rest.type;
    made.chain[0] = first;
    std::copy_n(rest.chain.begin(), rest.length, made.chain.begin() + 1);
    made.length = rest.length + 1;
    return made;
}

} // namespace

std::string DemangledName(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (name.rfind("rl::", 0) == 0) name.erase(0, 4);
    return name;
}

const std::vector<AncestorInfo>& TypeInfo::BuildAncestors() const {
    _ancestors.clear();
    _ancestors.push_back(AncestorInfo{this, {}, 0});
    for (const BaseInfo& base : bases) {
        for (const AncestorInfo& inherited : base.type->Ancestors()) {
            // A base reached by two routes keeps the first route found, which follows the order of
            // `bases`.
            bool seen = std::any_of(_ancestors.begin(), _ancestors.end(),
                                    [&](const AncestorInfo& a) { return a.type == inherited.type; });
            if (!seen) _ancestors.push_back(Prefixed(base.upcast, inherited, *this));
        }
    }
    // Set last, so a throw from Prefixed leaves the table unbuilt and the next call starts afresh.
    // Bases added after this point are not seen.
    _ancestorsBuilt = true;
    return _ancestors;
}

const std::vector<ConstructBinding>& TypeInfo::BuildConstructs() const {
    _constructs.clear();
    // Bindings point into ownConstructs, so that vector must not change once this has run.
    for (const ConstructInfo& op : ownConstructs)
        _constructs.push_back(ConstructBinding{&op, AncestorInfo{this, {}, 0}});
    for (const BaseInfo& base : bases) {
        for (const ConstructBinding& inherited : base.type->Constructs()) {
            bool seen = std::any_of(_constructs.begin(), _constructs.end(),
                                    [&](const ConstructBinding& c) { return c.op == inherited.op; });
            if (!seen)
                _constructs.push_back(
                    ConstructBinding{inherited.op, Prefixed(base.upcast, inherited.toDeclaring, *this)});
        }
    }
    _constructsBuilt = true;
    return _constructs;
}

bool IsAssignable(TypeId from, TypeId to) {
    if (!from || !to) return false;
    if (from == to) return true;
    for (const AncestorInfo& a : from->Ancestors())
        if (a.type == to) return true;
    return false;
}

// `exact` must be the object's real type: the casts are applied unchecked.
void* CastTo(void* object, TypeId exact, TypeId target) {
    if (!object || !exact) return nullptr;
    if (exact == target) return object;
    for (const AncestorInfo& a : exact->Ancestors())
        if (a.type == target) return a.Cast(object);
    return nullptr;
}

TypeId FindType(std::string_view name) {
    const Registry& registry = TheRegistry();
    auto it = registry.byName.find(std::string(name));
    return it == registry.byName.end() ? nullptr : it->second;
}

const std::vector<TypeInfo*>& RegisteredTypes() {
    return TheRegistry().types;
}

namespace detail {

void AddToRegistry(TypeInfo& info, std::string_view name) {
    Registry& registry = TheRegistry();
    if (info.registered) throw InvalidOperationError("Type " + info.name + " is registered twice.");
    std::string key(name);
    // Both checks come before any change, so a refused type keeps its old name and stays
    // unregistered.
    if (registry.byName.count(key)) throw InvalidOperationError("Two types are registered as " + key + ".");
    info.name = key;
    info.registered = true;
    registry.types.push_back(&info);
    registry.byName.emplace(std::move(key), &info);
}

} // namespace detail
} // namespace rl
