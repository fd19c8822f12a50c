#pragma once
// Reading designer field values from JSON, for any value type, without knowing the type: the shape
// in its ValueOps says how (a list is an array of its elements, a reference is {"ref": id},
// {"asset": path} or null, an enumeration is a name), and plain types each have one reader in a
// table kept by TypeId (value_codecs.cpp lists the engine's; modules add theirs at start-up).
//
// Every reader runs in two modes with the same code, so what is checked is exactly what is
// written: with `out` null it only checks the value and reports what is wrong; with `out` it also
// writes the value there. Checking runs while a file is parsed (possibly on a worker thread), writing
// when its objects are built on the main thread. What a reference names is left to a linker: the
// parser records it, the builder resolves it.

#include "engine/assets/content_error.h"
#include "engine/core/escape_for_display.h"
#include "engine/core/type_builder.h"

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

// Objects keep their keys in file order, so that errors come out in the order a designer reads.
using Json = nlohmann::ordered_json;

class IReferenceLinker;

// What every value read from one file shares.
struct ReadScope {
    const std::filesystem::path& root; // the content folder
    const std::string& file;           // the file's content path
    ContentErrors& errors;
    IReferenceLinker& linker;
};

// Where in the file a value is, and where its errors go. A context made with At refers to the one
// it was made from (and to the key it was given), so that going one level down costs nothing
// however deep the value is; the JSON Pointer is only spelt out when asked for. Pass contexts down
// to the readers of inner values; keep none longer than the one it came from.
class ReadContext {
public:
    // The value at `pointer` (a JSON Pointer, or a part of one: see Pointer), which must outlive
    // this context.
    ReadContext(ReadScope& scope, std::string_view pointer)
        : _scope(&scope)
        , _text(pointer) {}

    ReadContext At(std::string_view key) const { return ReadContext(*this, key, kKey); }
    ReadContext At(std::size_t index) const { return ReadContext(*this, index); }
    // Reports an error here; past the file's cap it is only counted, without spelling the pointer.
    void Fail(std::string message) const;
    // Whether Fail would keep an error: for callers whose message is costly to make.
    bool Reports() const { return _scope->errors.Keeps(_scope->file); }

    // The pointer this context was made with followed by the steps down from it, or only the
    // steps down from `from`, a context this one was made from.
    std::string Pointer(const ReadContext* from = nullptr) const;
    ReadScope& Scope() const { return *_scope; }

private:
    enum Step { kRoot, kKey, kIndex };
    ReadContext(const ReadContext& parent, std::string_view key, Step step)
        : _scope(parent._scope)
        , _parent(&parent)
        , _step(step)
        , _text(key) {}
    ReadContext(const ReadContext& parent, std::size_t index)
        : _scope(parent._scope)
        , _parent(&parent)
        , _step(kIndex)
        , _index(index) {}

    ReadScope* _scope;
    const ReadContext* _parent = nullptr;
    Step _step = kRoot;
    std::string_view _text; // the pointer (kRoot) or the key (kKey)
    std::size_t _index = 0;
};

// What a reference in designer data names: a local id of an object or component in the same file,
// or a content file that is loaded as an asset. `target` is T of the Ref<T> being read.
struct ReferenceText {
    enum class Kind { Local, Asset };
    Kind kind = Kind::Local;
    std::string_view key;
    TypeId target = nullptr;
};

class IReferenceLinker {
public:
    virtual ~IReferenceLinker() = default;
    // `ops` is the Ref's; `out` is null when only checking.
    virtual void Link(const ReferenceText& reference, const ValueOps& ops, void* out,
                      const ReadContext& at) = 0;
};

// Reads a plain value of one type; see the two modes above.
using ValueReader = void (*)(const Json& in, void* out, const ReadContext& at);

// A plain struct read as a JSON object of its members; references inside it are found again when
// a template is cloned.
struct StructMember {
    std::string name;
    const ValueOps* ops = nullptr;
    std::size_t offset = 0; // from the start of the struct
};

// A member for AddValueStruct: AddValueStruct(TypeOf<Wiring>(), {StructMemberOf("target", &Wiring::target)}).
template <class S, class M>
StructMember StructMemberOf(std::string name, M S::*member) {
    const S probe{};
    const auto* start = reinterpret_cast<const char*>(&probe);
    const auto* at = reinterpret_cast<const char*>(&(probe.*member));
    return {std::move(name), &ValueOpsOf<M>(), static_cast<std::size_t>(at - start)};
}

// Start-up only, with type registration: these tables are read without locks while content is
// parsed on worker threads.
void AddValueReader(TypeId type, ValueReader reader);
void AddValueStruct(TypeId type, std::vector<StructMember> members);

// The members of a struct added with AddValueStruct, or null.
const std::vector<StructMember>* FindValueStruct(TypeId type);

// A struct whose members must agree with each other (a fog's start before its end): read as
// AddValueStruct's, then, once every member has read well, `check` says what is wrong with the
// value as a whole, if anything, naming the member to blame. The members are read into a copy
// before it is checked, so they hold no references.
struct StructProblem {
    std::string member;
    std::string message; // "expected ..., found ..."
};
template <class S>
void AddCheckedValueStruct(std::vector<StructMember> members,
                           std::optional<StructProblem> (*check)(const S&));

void ReadValue(const ValueOps& ops, const Json& in, void* out, const ReadContext& at);

namespace detail {
// Reads the members of the struct `type` added with AddValueStruct into `out`.
void ReadStructMembers(TypeId type, const Json& in, void* out, const ReadContext& at);

template <class S>
struct CheckedStruct {
    static inline std::optional<StructProblem> (*check)(const S&) = nullptr;

    static void Read(const Json& in, void* out, const ReadContext& at) {
        S value = out ? *static_cast<const S*>(out) : S{};
        const std::size_t before = at.Scope().errors.Total();
        ReadStructMembers(TypeOf<S>(), in, &value, at);
        if (at.Scope().errors.Total() != before) return;
        if (std::optional<StructProblem> problem = check(value))
            return at.At(problem->member).Fail(std::move(problem->message));
        if (out) *static_cast<S*>(out) = value;
    }
};
} // namespace detail

template <class S>
void AddCheckedValueStruct(std::vector<StructMember> members,
                           std::optional<StructProblem> (*check)(const S&)) {
    detail::CheckedStruct<S>::check = check;
    AddValueStruct(TypeOf<S>(), std::move(members));
    AddValueReader(TypeOf<S>(), &detail::CheckedStruct<S>::Read);
}

// How a JSON value is named after "found": `the string "fast"`, `the number 3.5`, `an array of 2
// elements`.
std::string Describe(const Json& value);

// A key escaped for a JSON Pointer ("~" and "/").
std::string PointerToken(std::string_view key);

} // namespace rl
