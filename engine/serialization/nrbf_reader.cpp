/*
 * Parses the bytes in one forward pass, then follows references from the root in a second. In the
 * first, Run loops over top-level records while ReadObject and ReadSlot call each other for nested
 * ones, filling the layout, class and array tables and parking values in _raw. In the second,
 * Resolve walks those tables depth first, checks values against their declared types and fills
 * _document.Slots, which shares its indices with _raw. The second pass needs the first to be
 * complete, since an id may be used before it is defined. The slot and string budgets are shared
 * by the whole file.
 */
#include "engine/serialization/nrbf_reader.h"

#include "engine/serialization/byte_cursor.h"
#include "engine/serialization/id_table.h"
#include "engine/serialization/serialization_error.h"
#include "engine/serialization/serialization_limits.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace rl::nrbf {
namespace {

// The first pass keeps every value as its record gives it, and a reference as the id it names,
// because references may point forward; the second pass (Resolve) follows them from the root, checks
// what it reaches and sets the document's slots.
constexpr std::size_t kNoReference = SIZE_MAX;
// Either Value is final and ReferenceAt is kNoReference, or Id and ReferenceAt are set and Value
// stays at its default until ResolveSlot replaces it.
struct RawSlot {
    Slot Value;
    int32_t Id = 0;                         // a reference: the object it names,
    std::size_t ReferenceAt = kNoReference; // and where it was
};

// Moves only forward. Meeting an object that is InProgress means the walk has come back to one of
// its own ancestors; objects the root does not reach stay Unresolved.
enum class Progress : uint8_t { Unresolved, InProgress, Resolved };

// An object record, by its id: a string, or a row of the document's classes or arrays.
struct Object {
    // Where the record's type byte was, used to place messages about members or items that do not
    // match their declaration.
    std::size_t Offset;
    Slot Value;
    Progress State = Progress::Unresolved;
};

// ReadObject and ReadSlot both use this as their gate, and the switch in ReadObject has to handle
// each type accepted here, or that record would be stored as a default slot.
bool IsObjectRecord(RecordType type) {
    switch (type) {
    case RecordType::ClassWithId:
    case RecordType::SystemClassWithMembers:
    case RecordType::ClassWithMembers:
    case RecordType::SystemClassWithMembersAndTypes:
    case RecordType::ClassWithMembersAndTypes:
    case RecordType::BinaryObjectString:
    case RecordType::BinaryArray:
    case RecordType::ArraySinglePrimitive:
    case RecordType::ArraySingleObject:
    case RecordType::ArraySingleString:
        return true;
    default:
        return false;
    }
}

std::string Describe(const TypeView& type) {
    switch (type.Kind) {
    case BinaryType::Primitive:
        return std::string(PrimitiveTypeName(type.Primitive));
    case BinaryType::String:
        return "String";
    case BinaryType::Object:
        return "Object";
    case BinaryType::SystemClass:
    case BinaryType::Class:
        return "'" + std::string(type.ClassName) + "'";
    case BinaryType::ObjectArray:
        return "Object[]";
    case BinaryType::StringArray:
        return "String[]";
    case BinaryType::PrimitiveArray:
        return std::string(PrimitiveTypeName(type.Primitive)) + "[]";
    }
    return "?";
}

// Good for one Run: the cursor and both budgets are used up and the document is moved out at the
// end.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes)
        : _in(bytes) {}

    Document Run() {
        int32_t rootId = ReadHeader();
        for (;;) {
            // Taken before the type byte is read, so that messages about a record point at its
            // first byte.
            std::size_t at = _in.Offset();
            auto type = static_cast<RecordType>(_in.Byte());
            if (type == RecordType::MessageEnd) break;
            if (type == RecordType::BinaryLibrary)
                ReadLibrary();
            else
                ReadObject(type, at, 0);
        }
        if (_in.Remaining() != 0) _in.Fail("unexpected data after the end record");
        // Gives each raw slot a counterpart at the same index. Slots of objects that the root does
        // not reach keep this default value.
        _document.Slots.resize(_raw.size());
        // The root id comes from the header, before its object was read, so it is looked up only
        // now like any forward reference.
        const Slot root = Resolve(rootId, 0, 0);
        if (root.Kind != SlotKind::Class)
            ByteCursor::Fail("root object " + std::to_string(rootId) + " is not a class record", 1);
        // The root is always an object of its own, even if the file nested it somewhere. Nothing that
        // it reaches refers back to it: that would have been a reference loop.
        _document.Classes[root.Row].IsValueType = false;
        _document.Root = root.Row;
        return std::move(_document);
    }

private:
    int32_t ReadHeader() {
        if (_in.Byte() != static_cast<uint8_t>(RecordType::SerializedStreamHeader))
            ByteCursor::Fail("not a binary object stream: no header record", 0);
        int32_t rootId = _in.Int32();
        _in.Int32(); // header id: only used by remoting messages
        // One type byte and two 4-byte ids come first, so the version is at offset 9.
        std::size_t at = _in.Offset();
        int32_t major = _in.Int32();
        int32_t minor = _in.Int32();
        if (major != 1 || minor != 0)
            ByteCursor::Fail(
                "unsupported format version " + std::to_string(major) + "." + std::to_string(minor), at);
        return rootId;
    }

    void ReadLibrary() {
        std::size_t at = _in.Offset();
        int32_t id = _in.Int32();
        std::string_view name = _in.String();
        // The row is the size before the push, so the name has to be appended right after the
        // insert for the id to find it.
        if (!_libraryIds.Insert(id, static_cast<uint32_t>(_libraries.size())))
            ByteCursor::Fail("library id " + std::to_string(id) + " is defined twice", at);
        _libraries.push_back(name);
    }

    // Library ids are looked up during the first pass, so a library record has to come before the
    // first class or type that names it, unlike objects, which may be referred to before they are
    // defined.
    std::string_view LibraryName(int32_t id, std::size_t at) const {
        const uint32_t* row = _libraryIds.Find(id);
        if (!row) ByteCursor::Fail("unknown library id " + std::to_string(id), at);
        return _libraries[*row];
    }

    // A count read from the input, checked before anything is allocated for it: not negative, within
    // what the rest of the input could hold at minBytes each, and within the value budget.
    std::size_t Count(const char* what, std::size_t minBytes, bool usesSlots) {
        std::size_t at = _in.Offset();
        int32_t count = _in.Int32();
        if (count < 0) ByteCursor::Fail(std::string("negative ") + what + " " + std::to_string(count), at);
        auto n = static_cast<std::size_t>(count);
        // Dividing the remaining bytes avoids the overflow that multiplying the count could cause.
        // With 10 bytes left and minBytes 4, a count of 2 passes and 3 fails. Callers pass 0 where
        // a few bytes can stand for many items, as with runs of nulls, and rely on another bound.
        if (minBytes > 0 && n > _in.Remaining() / minBytes)
            ByteCursor::Fail(
                std::string(what) + " " + std::to_string(n) + " is more than the rest of the data holds", at);
        if (usesSlots) Spend(n, at);
        return n;
    }

    void Spend(std::size_t slots, std::size_t at) {
        // Compared before subtracting, because the unsigned budget would wrap around to a huge
        // value if it went below zero.
        if (slots > _slotBudget) ByteCursor::Fail("too many values in one file", at);
        _slotBudget -= slots;
    }

    // Reads only what follows the kind byte, which the caller has already consumed: a primitive
    // code, a class name, a class name with a library id, or nothing.
    TypeView ReadTypeInfo(BinaryType kind) {
        TypeView type{kind, {}, {}, {}};
        std::size_t at = _in.Offset();
        switch (kind) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            type.Primitive = ReadPrimitiveType();
            break;
        case BinaryType::SystemClass:
            type.ClassName = _in.String();
            break;
        case BinaryType::Class:
            type.ClassName = _in.String();
            // Moved past the class name, so that an unknown library is reported at its id.
            at = _in.Offset();
            type.Library = LibraryName(_in.Int32(), at);
            break;
        case BinaryType::String:
        case BinaryType::Object:
        case BinaryType::ObjectArray:
        case BinaryType::StringArray:
            break;
        default:
            ByteCursor::Fail("unknown member type code " + std::to_string(static_cast<int>(kind)), at);
        }
        return type;
    }

    PrimitiveType ReadPrimitiveType() {
        std::size_t at = _in.Offset();
        uint8_t code = _in.Byte();
        if (!IsPrimitiveType(code))
            ByteCursor::Fail("unknown primitive type code " + std::to_string(code), at);
        return static_cast<PrimitiveType>(code);
    }

    RawSlot ReadPrimitive(PrimitiveType type) {
        Slot value{SlotKind::Primitive, type, 0, 0, {}};
        // Char and Decimal have no fixed width and go to Text; the others go to Bits. FixedSize
        // answers 0 for these two, so they have to be handled before the last branch.
        if (type == PrimitiveType::Char)
            value.Text = _in.Char();
        else if (type == PrimitiveType::Decimal)
            value.Text = _in.String();
        else
            value.Bits = _in.Fixed(FixedSize(type));
        return {value};
    }

    // Adds the layout a class record carries, under the record's object id, for ClassWithId. Answers
    // its row.
    uint32_t ReadLayout(int32_t id, bool withTypes, bool system, std::size_t at) {
        // The library stays empty for now because its id comes after the members and their types;
        // for a system class it remains empty.
        const uint32_t row = _document.AddLayout(_in.String(), {});
        // A member name takes at least its length byte, hence 1. The count is also charged to the
        // slot budget, so a record that brings its own layout pays twice: 3 members cost 3 here
        // and 3 more in ReadMembers.
        std::size_t count = Count("member count", 1, true);
        for (std::size_t i = 0; i < count; ++i)
            // Without type information every member is written as a record of its own: an Object.
            _document.AddMember(row, _in.String(), TypeView{});
        // Taken after the last AddMember, which could move the storage under the span. Nothing in
        // the loops below adds members.
        const auto types =
            std::span(_document.MemberTypes).subspan(_document.Layouts[row].FirstMember, count);
        if (withTypes) {
            // All the kind bytes come first and the extra information follows in the same order,
            // so two loops are needed. For an Int32, a String and a SystemClass member the input
            // holds 0, 1, 3, then 8, then the class name.
            for (TypeView& type : types) {
                std::size_t kindAt = _in.Offset();
                uint8_t code = _in.Byte();
                if (code > static_cast<uint8_t>(BinaryType::PrimitiveArray))
                    ByteCursor::Fail("unknown member type code " + std::to_string(code), kindAt);
                type.Kind = static_cast<BinaryType>(code);
            }
            for (TypeView& type : types)
                type = ReadTypeInfo(type.Kind);
        }
        if (!system) {
            std::size_t libraryAt = _in.Offset();
            _document.Layouts[row].Library = LibraryName(_in.Int32(), libraryAt);
        }
        // Registered before the members are read, so that a ClassWithId nested inside this record
        // can already use its layout.
        if (!_layoutIds.Insert(id, row))
            ByteCursor::Fail("object id " + std::to_string(id) + " is defined twice", at);
        return row;
    }

    // An object record (class, string or array), whose type byte at `at` has been read. Returns its id.
    int32_t ReadObject(RecordType type, std::size_t at, int depth) {
        // Depth is also the index into _reading, which has kMaxDepth + 1 entries, so a record at
        // kMaxDepth still has a place and a deeper one must stop here.
        if (depth > kMaxDepth) ByteCursor::Fail("records are nested too deeply", at);
        if (!IsObjectRecord(type))
            ByteCursor::Fail("unexpected record type " + std::to_string(static_cast<int>(type)), at);
        int32_t id = _in.Int32();
        Slot value;
        switch (type) {
        case RecordType::ClassWithId: {
            std::size_t metaAt = _in.Offset();
            int32_t layoutId = _in.Int32();
            // Only records that carry a layout are in this table, so naming the id of another
            // ClassWithId fails even though that object exists.
            const uint32_t* layout = _layoutIds.Find(layoutId);
            if (!layout)
                ByteCursor::Fail("class record refers to unknown metadata id " + std::to_string(layoutId),
                                 metaAt);
            value = ReadMembers(id, *layout, depth);
            break;
        }
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes: {
            bool withTypes = type == RecordType::SystemClassWithMembersAndTypes ||
                             type == RecordType::ClassWithMembersAndTypes;
            bool system = type == RecordType::SystemClassWithMembers ||
                          type == RecordType::SystemClassWithMembersAndTypes;
            // ReadLayout runs first, as an argument, and leaves the cursor at the first member
            // value.
            value = ReadMembers(id, ReadLayout(id, withTypes, system, at), depth);
            break;
        }
        case RecordType::BinaryObjectString:
            value = {SlotKind::String, {}, 0, 0, _in.String()};
            break;
        case RecordType::BinaryArray: {
            std::size_t shapeAt = _in.Offset();
            uint8_t shape = _in.Byte();
            int32_t rank = _in.Int32();
            if (shape != static_cast<uint8_t>(BinaryArrayType::Single) || rank != 1)
                ByteCursor::Fail("only single-dimension arrays are supported", shapeAt);
            // No minimum size per item, as one short run of nulls can fill a long array; the slot
            // budget is what limits the length.
            std::size_t length = Count("array length", 0, true);
            std::size_t kindAt = _in.Offset();
            uint8_t kind = _in.Byte();
            if (kind > static_cast<uint8_t>(BinaryType::PrimitiveArray))
                ByteCursor::Fail("unknown array element type code " + std::to_string(kind), kindAt);
            value = ReadItems(ReadTypeInfo(static_cast<BinaryType>(kind)), length, depth);
            break;
        }
        case RecordType::ArraySinglePrimitive: {
            std::size_t length = Count("array length", 0, true);
            PrimitiveType element = ReadPrimitiveType();
            value = ReadItems({BinaryType::Primitive, element, {}, {}}, length, depth);
            break;
        }
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString: {
            std::size_t length = Count("array length", 0, true);
            // A default TypeView declares Object, so items of any kind fit.
            value = ReadItems(type == RecordType::ArraySingleString ? TypeView{BinaryType::String, {}, {}, {}}
                                                                    : TypeView{},
                              length, depth);
            break;
        }
        default:
            break; // IsObjectRecord covers every other type
        }
        // Runs after the contents have been read, so inner objects get lower rows: object 1
        // holding object 2 is stored after it. That is harmless because ids of objects are not
        // looked up before the second pass.
        if (!_objectIds.Insert(id, static_cast<uint32_t>(_objects.size())))
            ByteCursor::Fail("object id " + std::to_string(id) + " is defined twice", at);
        _objects.push_back({at, value});
        return id;
    }

    Slot ReadMembers(int32_t id, uint32_t layout, int depth) {
        const uint32_t count = _document.Layouts[layout].MemberCount;
        // A ClassWithId is only a few bytes long but may name a layout with many members, so the
        // cost is charged per instance before the values are read.
        Spend(count, _in.Offset());
        // Nested records fill the vector of the next depth, and the array itself does not move, so
        // this reference stays good throughout the loop.
        std::vector<RawSlot>& slots = _reading[static_cast<std::size_t>(depth)];
        for (uint32_t i = 0; i < count; ++i) {
            // Looked up again for every member: the records inside this one may add layouts.
            const TypeView type = _document.MemberTypes[_document.Layouts[layout].FirstMember + i];
            std::size_t at = _in.Offset();
            // A member declared primitive is written as its bare value, without a type byte, so
            // the layout alone decides how to read it.
            if (type.Kind == BinaryType::Primitive) {
                slots.push_back(ReadPrimitive(type.Primitive));
                continue;
            }
            auto [slot, nulls] = ReadSlot(depth);
            if (nulls != 1) ByteCursor::Fail("a run of nulls can only stand for array items", at);
            slots.push_back(slot);
        }
        // The platform writes value records inline, with negative ids; a hostile file may use
        // negative ids anywhere else too.
        _document.Classes.push_back({layout, Complete(depth), id < 0 && depth > 0});
        return {SlotKind::Class, {}, static_cast<uint32_t>(_document.Classes.size() - 1), 0, {}};
    }

    Slot ReadItems(TypeView element, std::size_t length, int depth) {
        std::vector<RawSlot>& slots = _reading[static_cast<std::size_t>(depth)];
        if (element.Kind == BinaryType::Primitive) {
            // Each item needs its fixed size, or at least 1 byte for Char and Decimal, where the
            // max also avoids dividing by zero. With 100 bytes left, 100 / 8 allows 12 Doubles.
            // This has to pass before the reserve below allocates for the length.
            if (length >
                _in.Remaining() / static_cast<std::size_t>(std::max(FixedSize(element.Primitive), 1)))
                _in.Fail("array of " + std::to_string(length) + " items runs past the end of data");
            slots.reserve(length);
            for (std::size_t i = 0; i < length; ++i)
                slots.push_back(ReadPrimitive(element.Primitive));
        } else {
            // The vector was empty on entry, so its size is the number of items so far. It is not
            // reserved up front, since the length is not backed by bytes here.
            while (slots.size() < length) {
                std::size_t at = _in.Offset();
                auto [slot, count] = ReadSlot(depth);
                // With 5 items declared and 2 read, a run of 3 fits and a run of 4 fails. The
                // subtraction cannot wrap, as the loop condition keeps the size below the length.
                if (count > length - slots.size())
                    ByteCursor::Fail("run of " + std::to_string(count) +
                                         " nulls is longer than the rest of the array",
                                     at);
                slots.insert(slots.end(), count, slot);
            }
        }
        _document.Arrays.push_back({element, Complete(depth), static_cast<uint32_t>(length)});
        return {SlotKind::Array, {}, static_cast<uint32_t>(_document.Arrays.size() - 1), 0, {}};
    }

    // Moves the slots of the record just read at depth to the end of all slots, where the records
    // read inside it are already: so that the slots of each record stay together.
    uint32_t Complete(int depth) {
        std::vector<RawSlot>& slots = _reading[static_cast<std::size_t>(depth)];
        const auto first = static_cast<uint32_t>(_raw.size());
        _raw.insert(_raw.end(), slots.begin(), slots.end());
        slots.clear();
        return first;
    }

    // A member or item written as a record of its own. Returns the slot and how many items it covers
    // (more than 1 only for null runs).
    std::pair<RawSlot, std::size_t> ReadSlot(int depth) {
        // Library records may stand before a value. Looping over them, instead of recursing, lets
        // any number pass without adding depth.
        for (;;) {
            std::size_t at = _in.Offset();
            auto type = static_cast<RecordType>(_in.Byte());
            switch (type) {
            case RecordType::BinaryLibrary:
                ReadLibrary();
                continue;
            case RecordType::ObjectNull:
                return {RawSlot{}, 1};
            case RecordType::ObjectNullMultiple256: {
                uint8_t count = _in.Byte();
                if (count == 0) ByteCursor::Fail("empty run of nulls", at);
                return {RawSlot{}, count};
            }
            case RecordType::ObjectNullMultiple: {
                // Neither bound of Count applies: the array's length has already been charged, and
                // ReadItems checks that the run fits into it.
                std::size_t count = Count("null run length", 0, false);
                if (count == 0) ByteCursor::Fail("empty run of nulls", at);
                return {RawSlot{}, count};
            }
            case RecordType::MemberReference:
                // The id is kept without a lookup, since its object may come later in the input.
                return {RawSlot{{}, _in.Int32(), at}, 1};
            case RecordType::MemberPrimitiveTyped:
                return {ReadPrimitive(ReadPrimitiveType()), 1};
            default:
                if (!IsObjectRecord(type))
                    ByteCursor::Fail("unexpected record type " + std::to_string(static_cast<int>(type)) +
                                         " where a value was expected",
                                     at);
                // A nested record is kept as a reference to its own id, so nested and referenced
                // objects take the same path through Resolve, and others may refer to this one
                // too.
                return {RawSlot{{}, ReadObject(type, at, depth + 1), at}, 1};
            }
        }
    }

    Slot ResolveSlot(const RawSlot& slot, int depth) {
        if (slot.ReferenceAt == kNoReference) return slot.Value;
        return Resolve(slot.Id, slot.ReferenceAt, depth + 1);
    }

    Slot Resolve(int32_t id, std::size_t at, int depth) {
        const Slot value = ResolveOnce(id, at, depth);
        // Whatever is read from the document gets a copy of a string for every reference to it, so a
        // long string referenced many times would cost far more than the bytes it came in.
        if (value.Kind == SlotKind::String) {
            // Charged for each slot that holds the string: 1,000 bytes referred to from 50 slots
            // cost 50,000. A shared object is walked once, so its strings are not charged again
            // for each reference to it.
            if (value.Text.size() > _stringBudget) ByteCursor::Fail("strings are repeated too often", at);
            _stringBudget -= value.Text.size();
        }
        return value;
    }

    Slot ResolveOnce(int32_t id, std::size_t at, int depth) {
        const uint32_t* row = _objectIds.Find(id);
        if (!row)
            ByteCursor::Fail("reference to object " + std::to_string(id) + ", which is never defined", at);
        // The second pass adds no objects, so this reference stays valid through the recursion
        // below.
        Object& object = _objects[*row];
        // Comes before the depth check, so an object that is already done costs one lookup
        // wherever it is met again. The limit applies to the path by which it is first reached.
        if (object.State == Progress::Resolved) return object.Value;
        if (depth > kMaxDepth) ByteCursor::Fail("references are nested too deeply", at);
        if (object.State == Progress::InProgress)
            ByteCursor::Fail("reference loop through object " + std::to_string(id), at);
        // Has to be set before descending, or a loop would not be noticed until the depth limit
        // stopped it.
        object.State = Progress::InProgress;
        if (object.Value.Kind == SlotKind::Class)
            ResolveClass(_document.Classes[object.Value.Row], object.Offset, depth);
        else if (object.Value.Kind == SlotKind::Array)
            ResolveArray(_document.Arrays[object.Value.Row], object.Offset, depth);
        object.State = Progress::Resolved;
        return object.Value;
    }

    // The offset is that of the class record itself, so a mismatch is reported there, with the
    // member's name to narrow it down.
    void ResolveClass(const ClassEntry& cls, std::size_t at, int depth) {
        const Layout& layout = _document.LayoutOf(cls);
        for (uint32_t i = 0; i < layout.MemberCount; ++i) {
            const Slot value = ResolveSlot(_raw[cls.FirstSlot + i], depth);
            const TypeView& type = _document.MemberTypes[layout.FirstMember + i];
            if (!Fits(type, value))
                NotAsDeclared("member '" + std::string(_document.MemberNames[layout.FirstMember + i]) +
                                  "' of '" + std::string(layout.Name) + "'",
                              type, at);
            _document.Slots[cls.FirstSlot + i] = value;
        }
    }

    void ResolveArray(const ArrayEntry& array, std::size_t at, int depth) {
        for (uint32_t i = array.FirstSlot; i < array.FirstSlot + array.Count; ++i) {
            const Slot value = ResolveSlot(_raw[i], depth);
            if (!Fits(array.ElementType, value)) NotAsDeclared("array item", array.ElementType, at);
            _document.Slots[i] = value;
        }
    }

    // A value must be what its member or array declares; the platform's reader would fail on anything
    // else too, only later and less clearly.
    bool Fits(const TypeView& type, const Slot& value) const {
        switch (type.Kind) {
        case BinaryType::Primitive:
            return value.Kind == SlotKind::Primitive && value.Type == type.Primitive;
        case BinaryType::Object:
            return true;
        case BinaryType::String:
            return value.Kind == SlotKind::Null || value.Kind == SlotKind::String;
        case BinaryType::SystemClass:
        case BinaryType::Class:
            // Only the kind of value is compared, not the class name, and an array passes as well.
            return value.Kind == SlotKind::Null || value.Kind == SlotKind::Class ||
                   value.Kind == SlotKind::Array;
        case BinaryType::ObjectArray:
        case BinaryType::StringArray:
        case BinaryType::PrimitiveArray: {
            // Spells the declared array out as an element type, so that one comparison covers the
            // three kinds. A member declared as an array of Byte takes an array whose items are
            // declared Byte, or null.
            const TypeView element = type.Kind == BinaryType::ObjectArray ? TypeView{}
                                     : type.Kind == BinaryType::StringArray
                                         ? TypeView{BinaryType::String, {}, {}, {}}
                                         : TypeView{BinaryType::Primitive, type.Primitive, {}, {}};
            return value.Kind == SlotKind::Null ||
                   (value.Kind == SlotKind::Array && _document.Arrays[value.Row].ElementType == element);
        }
        }
        return false;
    }

    [[noreturn]] static void NotAsDeclared(const std::string& where, const TypeView& type, std::size_t at) {
        ByteCursor::Fail(where + " is declared " + Describe(type) + " but holds something else", at);
    }

    ByteCursor _in;
    Document _document;
    // Charged for layout members, class members and array items, in the first pass only.
    std::size_t _slotBudget = kMaxValueSlots;
    // Charged only in the second pass, by Resolve.
    std::size_t _stringBudget = kMaxStringBytes;
    std::vector<std::string_view> _libraries;
    IdTable _libraryIds;
    IdTable _layoutIds; // the object ids of the class records that carry them
    // In the order in which records were completed; _objectIds maps an id to its row here.
    std::vector<Object> _objects;
    IdTable _objectIds;
    std::vector<RawSlot> _raw; // the document's slots, before resolution
    // The slots of the records being read, one record per nesting depth.
    std::array<std::vector<RawSlot>, kMaxDepth + 1> _reading;
};

} // namespace

Document ReadNrbfDocument(std::span<const uint8_t> bytes) {
    // Checked before a Reader exists, so oversized input is turned away without parsing.
    RequireFileWithinLimit("the binary data", bytes.size());
    return Reader(bytes).Run();
}

ClassPtr ReadNrbf(std::span<const uint8_t> bytes) {
    // The temporary document lives until GraphOf returns, and the tree copies its strings, so the
    // caller may release the bytes afterwards.
    return GraphOf(ReadNrbfDocument(bytes));
}

} // namespace rl::nrbf
