#pragma once
// A decoded object graph of the [MS-NRBF] format, independent of any model class: class records with
// their library, member names, declared member types and values; strings; single-dimension arrays.
// References are already resolved: a shared object appears as the same pointer twice.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rl::nrbf {

enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

// Byte size of a primitive's encoding; 0 for Char (one UTF-8 sequence) and Decimal (a string), and
// for codes that are no primitive type at all (see IsPrimitiveType).
int FixedSize(PrimitiveType type);
bool IsPrimitiveType(uint8_t code);
std::string_view PrimitiveTypeName(PrimitiveType type);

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

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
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
    // Compares only the fields that the kind uses.
    bool operator==(const MemberType& other) const;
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

} // namespace rl::nrbf
