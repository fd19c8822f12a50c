#pragma once
// The flat form of an [MS-NRBF] object graph, which the reader produces and the writer consumes:
// class layouts, class records, arrays and value slots in tables that refer to each other by row,
// every name and string a view into storage that outlives the document (the bytes it was read from,
// or the model and the static names it was made from). A model is read or written through it without
// a heap block per object or per string. nrbf_value.h has the tree form, which owns what it holds.

#include "engine/serialization/nrbf_format.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace rl::nrbf {

// A member's or an array element's declared type, as the record's type information spells it.
struct TypeView {
    BinaryType Kind = BinaryType::Object;
    PrimitiveType Primitive = PrimitiveType::Int32; // Primitive and PrimitiveArray only
    std::string_view ClassName;                     // SystemClass and Class only
    std::string_view Library;                       // Class only: the library record's name

    // Compares only the fields that the kind uses.
    bool operator==(const TypeView& other) const;
};

enum class SlotKind : uint8_t { Null, Primitive, String, Class, Array };

// A member's or an array item's value.
struct Slot {
    SlotKind Kind = SlotKind::Null;
    PrimitiveType Type = PrimitiveType::Int32; // Primitive only
    uint32_t Row = 0;      // Class and Array: the row in Document::Classes or Document::Arrays
    uint64_t Bits = 0;     // a fixed-size Primitive's little-endian bits, zero-extended
    std::string_view Text; // String, and the Char and Decimal primitives

    std::optional<int32_t> AsInt32() const;
};

// What every record of a class shares: its name, library and members.
struct Layout {
    std::string_view Name;
    std::string_view Library; // empty: a system class, no library record
    uint32_t FirstMember = 0; // the row of the first member in Document::MemberNames and ::MemberTypes
    uint32_t MemberCount = 0;
};

struct ClassEntry {
    uint32_t Layout = 0;
    uint32_t FirstSlot = 0; // one slot per member of the layout, in its order
    // Value records (the platform's structs) are written inline where they occur and get negative ids;
    // the reader sets this for records that came with a negative id.
    bool IsValueType = false;
};

struct ArrayEntry {
    TypeView ElementType;
    uint32_t FirstSlot = 0;
    uint32_t Count = 0;
};

struct Document {
    std::vector<Layout> Layouts;
    std::vector<std::string_view> MemberNames;
    std::vector<TypeView> MemberTypes;
    std::vector<ClassEntry> Classes;
    std::vector<ArrayEntry> Arrays;
    std::vector<Slot> Slots;
    uint32_t Root = 0; // a row of Classes

    const Layout& LayoutOf(const ClassEntry& cls) const { return Layouts[cls.Layout]; }
    std::span<const std::string_view> NamesOf(const Layout& layout) const;
    std::span<const TypeView> TypesOf(const Layout& layout) const;
    std::span<const Slot> MembersOf(const ClassEntry& cls) const;
    std::span<const Slot> ItemsOf(const ArrayEntry& array) const;

    // For building a document: a layout whose members are the AddMember calls that follow it, before
    // any other layout is added.
    uint32_t AddLayout(std::string_view name, std::string_view library);
    void AddMember(uint32_t layout, std::string_view name, TypeView type);
    // A class record or an array with null slots, to be set through FirstSlot. Answers its row.
    uint32_t AddClass(uint32_t layout, bool isValueType);
    uint32_t AddArray(TypeView elementType, uint32_t count);
};

} // namespace rl::nrbf
