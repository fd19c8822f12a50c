#pragma once
// A decoded object graph of the [MS-NRBF] format as a tree that owns what it holds, independent of
// any model class: class records with their library, member names, declared member types and values;
// strings; single-dimension arrays. References are already resolved: a shared object appears as the
// same pointer twice. Easy to build and compare by hand, for the tests and the fuzz targets; models are
// read and written through the flat Document (nrbf_document.h), which it converts to and from.

#include "engine/serialization/nrbf_document.h"
#include "engine/serialization/nrbf_format.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rl::nrbf {

// A primitive kept losslessly: fixed-size values as their little-endian bits (zero-extended), Char and
// Decimal as their text.
struct Primitive {
    PrimitiveType Type = PrimitiveType::Int32;
    uint64_t Bits = 0;
    std::string Text;

    static Primitive Int32(int32_t value) { return {PrimitiveType::Int32, static_cast<uint32_t>(value), {}}; }
    std::optional<int32_t> AsInt32() const;
    bool operator==(const Primitive&) const = default;
};

// A member's or an array element's declared type, as the record's type information spells it.
struct MemberType {
    BinaryType Kind = BinaryType::Object;
    PrimitiveType Primitive = PrimitiveType::Int32; // Primitive and PrimitiveArray only
    std::string ClassName;                          // SystemClass and Class only
    std::string Library;                            // Class only: the library record's name

    static MemberType Of(PrimitiveType type) { return {BinaryType::Primitive, type, {}, {}}; }
    static MemberType String() { return {BinaryType::String, {}, {}, {}}; }
    static MemberType SystemClass(std::string name) {
        return {BinaryType::SystemClass, {}, std::move(name), {}};
    }
    static MemberType Class(std::string name, std::string library) {
        return {BinaryType::Class, {}, std::move(name), std::move(library)};
    }
    static MemberType PrimitiveArray(PrimitiveType type) {
        return {BinaryType::PrimitiveArray, type, {}, {}};
    }
    static MemberType Copy(const TypeView& type) {
        return {type.Kind, type.Primitive, std::string(type.ClassName), std::string(type.Library)};
    }
    TypeView View() const { return {Kind, Primitive, ClassName, Library}; }
    // Compares only the fields that the kind uses.
    bool operator==(const MemberType& other) const { return View() == other.View(); }
};

struct ClassRecord;
struct ArrayRecord;
using ClassPtr = std::shared_ptr<const ClassRecord>;
using ArrayPtr = std::shared_ptr<const ArrayRecord>;
// Null, a primitive, a string, a class record or an array.
using Value = std::variant<std::monostate, Primitive, std::string, ClassPtr, ArrayPtr>;

struct Member {
    std::string Name;
    MemberType Type;
    Value Data;
};

struct ClassRecord {
    std::string Name;
    std::string Library; // empty: a system class, no library record
    // Value records (the platform's structs) are written inline where they occur and get negative ids;
    // the reader sets this for records that came with a negative id.
    bool IsValueType = false;
    std::vector<Member> Members;

    const Member* Find(std::string_view name) const;
};

struct ArrayRecord {
    MemberType ElementType;
    std::vector<Value> Items;
};

// Deep equality: pointers are followed, so two separately built graphs of the same content are equal.
bool SameValue(const Value& a, const Value& b);
bool SameClass(const ClassRecord& a, const ClassRecord& b);

// The tree of what the document's root reaches, with copies of its strings: it outlives the document,
// which must have no reference loops (the reader's have none).
ClassPtr GraphOf(const Document& document);
// The document of root and what it reaches, its names and strings views into the tree, which must
// outlive it.
Document DocumentOf(const ClassRecord& root);

} // namespace rl::nrbf
