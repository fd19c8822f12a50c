// Record shapes, as the platform's formatter lays out a graph (its default type style transmits member
// types on every class record):
// - SerializedStreamHeader: root id 1, header id -1, version 1.0.
// - A BinaryLibrary record is written the first time a record needs that library, right before it;
//   its id comes from the same counter as object ids.
// - Objects of reference classes and arrays are written breadth-first: where they occur as a member
//   the writer puts a MemberReference and queues them; each is written later as a top-level record.
// - A class seen for the first time is a ClassWithMembersAndTypes (SystemClassWithMembersAndTypes for
//   system classes such as List`1, which have no library); later records of the same class with the
//   same members are ClassWithId records naming the first one's id as their metadata.
// - Primitive members are written raw in their member's slot; strings as BinaryObjectString the first
//   time and as a MemberReference to it afterwards; nulls as ObjectNull.
// - Value records (structs) are never queued: they are written inline where they occur, with a
//   negative id, because the formatter gives value types no identity of their own. In an array of
//   structs every element, including unused capacity (default structs), is such an inline record.
// - Arrays: ArraySinglePrimitive for primitives (raw values), ArraySingleString, ArraySingleObject,
//   and a single-dimension BinaryArray with the element type for everything else. Runs of null items
//   become ObjectNull, ObjectNullMultiple256 (fewer than 256) or ObjectNullMultiple.
// - MessageEnd closes the stream.
// Ids count up from 1 in the order things are met, one per object, string, library and inline struct,
// as the formatter's counter does; a repeated string or shared object reuses its first id.
#include "engine/serialization/nrbf_writer.h"

#include "engine/serialization/serialization_error.h"

#include <algorithm>
#include <span>
#include <string>
#include <unordered_map>

namespace rl::nrbf {
namespace {

class Writer {
public:
    explicit Writer(const Document& document)
        : _document(document)
        , _layoutIds(document.Layouts.size())
        , _classIds(document.Classes.size())
        , _arrayIds(document.Arrays.size()) {
        // Enough for a typical model in one block: most slots take a few bytes, a record a few dozen.
        _out.reserve(256 + 8 * document.Slots.size());
    }

    std::vector<uint8_t> Run() {
        int32_t rootId = TakeId();
        Record(RecordType::SerializedStreamHeader);
        Int32(rootId);
        Int32(-1);
        Int32(1);
        Int32(0);
        _queue.push_back({rootId, SlotKind::Class, _document.Root});
        for (std::size_t next = 0; next < _queue.size(); ++next) {
            const Queued object = _queue[next];
            if (object.Kind == SlotKind::Class)
                WriteClass(object.Id, _document.Classes[object.Row]);
            else
                WriteArray(object.Id, _document.Arrays[object.Row]);
        }
        Record(RecordType::MessageEnd);
        return std::move(_out);
    }

private:
    struct Queued {
        int32_t Id;
        SlotKind Kind; // Class or Array
        uint32_t Row;
    };
    // The first full record of a class name, which later records of that class can name as their
    // metadata when their layout is the same.
    struct Written {
        uint32_t Layout;
        int32_t Id;
    };
    // Where a value goes, for the error about it: a member of a class, or (no owner) an array item.
    struct Where {
        const Layout* Owner = nullptr;
        std::string_view Member;
    };

    int32_t TakeId() { return _nextId++; }

    void Byte(uint8_t value) { _out.push_back(value); }
    void Record(RecordType type) { Byte(static_cast<uint8_t>(type)); }
    void Fixed(uint64_t value, int size) {
        uint8_t bytes[8];
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(value >> (8 * i));
        _out.insert(_out.end(), bytes, bytes + size);
    }
    void Int32(int32_t value) { Fixed(static_cast<uint32_t>(value), 4); }
    void Text(std::string_view text) { _out.insert(_out.end(), text.begin(), text.end()); }
    void String(std::string_view text) {
        uint32_t length = static_cast<uint32_t>(text.size());
        while (length >= 0x80) {
            Byte(static_cast<uint8_t>(length | 0x80));
            length >>= 7;
        }
        Byte(static_cast<uint8_t>(length));
        Text(text);
    }

    void RawPrimitive(const Slot& value) {
        if (value.Type == PrimitiveType::Char)
            Text(value.Text);
        else if (value.Type == PrimitiveType::Decimal)
            String(value.Text);
        else
            Fixed(value.Bits, FixedSize(value.Type));
    }

    int32_t LibraryId(std::string_view library) {
        auto [it, isNew] = _libraries.try_emplace(library, 0);
        if (isNew) {
            it->second = TakeId();
            Record(RecordType::BinaryLibrary);
            Int32(it->second);
            String(library);
        }
        return it->second;
    }

    void EnsureLibraries(const Layout& layout) {
        if (!layout.Library.empty()) LibraryId(layout.Library);
        for (const TypeView& type : _document.TypesOf(layout))
            if (type.Kind == BinaryType::Class) LibraryId(type.Library);
    }

    // The extra type information that follows the list of BinaryType codes.
    void TypeInfo(const TypeView& type) {
        switch (type.Kind) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            Byte(static_cast<uint8_t>(type.Primitive));
            break;
        case BinaryType::SystemClass:
            String(type.ClassName);
            break;
        case BinaryType::Class:
            String(type.ClassName);
            Int32(LibraryId(type.Library));
            break;
        default:
            break;
        }
    }

    bool SameLayout(const Layout& a, const Layout& b) const {
        return a.Library == b.Library && std::ranges::equal(_document.NamesOf(a), _document.NamesOf(b)) &&
               std::ranges::equal(_document.TypesOf(a), _document.TypesOf(b));
    }

    // The id of an earlier record of the same class and layout; 0 when this is the first.
    int32_t KnownLayout(uint32_t row) {
        if (_layoutIds[row] != 0) return _layoutIds[row];
        const Layout& layout = _document.Layouts[row];
        auto known = _layoutsByName.find(layout.Name);
        if (known == _layoutsByName.end() || !SameLayout(_document.Layouts[known->second.Layout], layout))
            return 0;
        return _layoutIds[row] = known->second.Id;
    }

    void WriteClass(int32_t id, const ClassEntry& cls) {
        const Layout& layout = _document.LayoutOf(cls);
        if (const int32_t known = KnownLayout(cls.Layout)) {
            Record(RecordType::ClassWithId);
            Int32(id);
            Int32(known);
        } else {
            EnsureLibraries(layout);
            const std::span<const std::string_view> names = _document.NamesOf(layout);
            const std::span<const TypeView> types = _document.TypesOf(layout);
            Record(layout.Library.empty() ? RecordType::SystemClassWithMembersAndTypes
                                          : RecordType::ClassWithMembersAndTypes);
            Int32(id);
            String(layout.Name);
            Int32(static_cast<int32_t>(layout.MemberCount));
            for (std::string_view name : names)
                String(name);
            for (const TypeView& type : types)
                Byte(static_cast<uint8_t>(type.Kind));
            for (const TypeView& type : types)
                TypeInfo(type);
            if (!layout.Library.empty()) Int32(LibraryId(layout.Library));
            if (_layoutsByName.try_emplace(layout.Name, Written{cls.Layout, id}).second)
                _layoutIds[cls.Layout] = id;
        }
        const std::span<const Slot> values = _document.MembersOf(cls);
        for (uint32_t i = 0; i < layout.MemberCount; ++i)
            WriteValue(_document.TypesOf(layout)[i], values[i], {&layout, _document.NamesOf(layout)[i]});
    }

    // Objects of reference classes and arrays: written once, later, as top-level records.
    void WriteReference(std::vector<int32_t>& ids, SlotKind kind, uint32_t row) {
        int32_t& id = ids[row];
        if (id == 0) {
            id = TakeId();
            _queue.push_back({id, kind, row});
        }
        Record(RecordType::MemberReference);
        Int32(id);
    }

    void WriteValue(const TypeView& type, const Slot& value, Where where) {
        if (type.Kind == BinaryType::Primitive) {
            if (value.Kind != SlotKind::Primitive || value.Type != type.Primitive)
                throw SerializationError(
                    (where.Owner ? std::string(where.Owner->Name) + "." + std::string(where.Member)
                                 : std::string("array item")) +
                    " is declared " + std::string(PrimitiveTypeName(type.Primitive)) +
                    " but holds something else");
            RawPrimitive(value);
            return;
        }
        switch (value.Kind) {
        case SlotKind::Null:
            Record(RecordType::ObjectNull);
            break;
        case SlotKind::Primitive:
            Record(RecordType::MemberPrimitiveTyped);
            Byte(static_cast<uint8_t>(value.Type));
            RawPrimitive(value);
            break;
        case SlotKind::String: {
            auto [it, isNew] = _strings.try_emplace(value.Text, 0);
            if (isNew) {
                it->second = TakeId();
                Record(RecordType::BinaryObjectString);
                Int32(it->second);
                String(value.Text);
            } else {
                Record(RecordType::MemberReference);
                Int32(it->second);
            }
            break;
        }
        case SlotKind::Class:
            if (_document.Classes[value.Row].IsValueType)
                WriteClass(-TakeId(), _document.Classes[value.Row]);
            else
                WriteReference(_classIds, SlotKind::Class, value.Row);
            break;
        case SlotKind::Array:
            WriteReference(_arrayIds, SlotKind::Array, value.Row);
            break;
        }
    }

    void WriteNullRun(int32_t count) {
        if (count == 0) return;
        if (count == 1) {
            Record(RecordType::ObjectNull);
        } else if (count < 256) {
            Record(RecordType::ObjectNullMultiple256);
            Byte(static_cast<uint8_t>(count));
        } else {
            Record(RecordType::ObjectNullMultiple);
            Int32(count);
        }
    }

    void WriteArray(int32_t id, const ArrayEntry& array) {
        const TypeView& element = array.ElementType;
        if (element.Kind == BinaryType::Class) LibraryId(element.Library);
        auto length = static_cast<int32_t>(array.Count);
        switch (element.Kind) {
        case BinaryType::Primitive:
            Record(RecordType::ArraySinglePrimitive);
            Int32(id);
            Int32(length);
            Byte(static_cast<uint8_t>(element.Primitive));
            break;
        case BinaryType::String:
        case BinaryType::Object:
            Record(element.Kind == BinaryType::String ? RecordType::ArraySingleString
                                                      : RecordType::ArraySingleObject);
            Int32(id);
            Int32(length);
            break;
        default:
            Record(RecordType::BinaryArray);
            Int32(id);
            Byte(static_cast<uint8_t>(BinaryArrayType::Single));
            Int32(1);
            Int32(length);
            Byte(static_cast<uint8_t>(element.Kind));
            TypeInfo(element);
        }
        int32_t nulls = 0;
        for (const Slot& item : _document.ItemsOf(array)) {
            if (element.Kind != BinaryType::Primitive && item.Kind == SlotKind::Null) {
                ++nulls;
                continue;
            }
            WriteNullRun(nulls);
            nulls = 0;
            WriteValue(element, item, {});
        }
        WriteNullRun(nulls);
    }

    const Document& _document;
    std::vector<uint8_t> _out;
    int32_t _nextId = 1;
    std::vector<Queued> _queue;      // breadth-first: each is written when the ones before it are
    std::vector<int32_t> _layoutIds; // by layout row: the record it can name, 0 until known
    std::vector<int32_t> _classIds;  // by class row: the id it was given, 0 until it has one
    std::vector<int32_t> _arrayIds;
    std::unordered_map<std::string_view, int32_t> _strings;
    std::unordered_map<std::string_view, int32_t> _libraries;
    std::unordered_map<std::string_view, Written> _layoutsByName;
};

} // namespace

std::vector<uint8_t> WriteNrbfDocument(const Document& document) {
    return Writer(document).Run();
}

std::vector<uint8_t> WriteNrbf(const ClassRecord& root) {
    return WriteNrbfDocument(DocumentOf(root));
}

} // namespace rl::nrbf
