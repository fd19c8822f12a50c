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

#include "engine/serialization/nrbf_format.h"
#include "engine/serialization/serialization_error.h"

#include <deque>
#include <map>
#include <string>
#include <unordered_map>

namespace rl::nrbf {
namespace {

class Writer {
public:
    std::vector<uint8_t> Run(const ClassRecord& root) {
        int32_t rootId = TakeId();
        Record(RecordType::SerializedStreamHeader);
        Int32(rootId);
        Int32(-1);
        Int32(1);
        Int32(0);
        _queue.emplace_back(rootId, &root);
        while (!_queue.empty()) {
            auto [id, object] = _queue.front();
            _queue.pop_front();
            if (auto* cls = std::get_if<const ClassRecord*>(&object))
                WriteClass(id, **cls);
            else
                WriteArray(id, *std::get<const ArrayRecord*>(object));
        }
        Record(RecordType::MessageEnd);
        return std::move(_out);
    }

private:
    using Queued = std::variant<const ClassRecord*, const ArrayRecord*>;
    struct Layout {
        int32_t Id;
        const ClassRecord* First;
    };

    int32_t TakeId() { return _nextId++; }

    void Byte(uint8_t value) { _out.push_back(value); }
    void Record(RecordType type) { Byte(static_cast<uint8_t>(type)); }
    void Fixed(uint64_t value, int size) {
        for (int i = 0; i < size; ++i)
            Byte(static_cast<uint8_t>(value >> (8 * i)));
    }
    void Int32(int32_t value) { Fixed(static_cast<uint32_t>(value), 4); }
    void String(const std::string& text) {
        uint32_t length = static_cast<uint32_t>(text.size());
        while (length >= 0x80) {
            Byte(static_cast<uint8_t>(length | 0x80));
            length >>= 7;
        }
        Byte(static_cast<uint8_t>(length));
        _out.insert(_out.end(), text.begin(), text.end());
    }

    void RawPrimitive(const Primitive& value) {
        if (value.Type == PrimitiveType::Char)
            _out.insert(_out.end(), value.Text.begin(), value.Text.end());
        else if (value.Type == PrimitiveType::Decimal)
            String(value.Text);
        else
            Fixed(value.Bits, FixedSize(value.Type));
    }

    int32_t LibraryId(const std::string& library) {
        auto [it, isNew] = _libraries.emplace(library, 0);
        if (isNew) {
            it->second = TakeId();
            Record(RecordType::BinaryLibrary);
            Int32(it->second);
            String(library);
        }
        return it->second;
    }

    void EnsureLibraries(const ClassRecord& cls) {
        if (!cls.Library.empty()) LibraryId(cls.Library);
        for (const Member& m : cls.Members)
            if (m.Type.Kind == BinaryType::Class) LibraryId(m.Type.Library);
    }

    // The extra type information that follows the list of BinaryType codes.
    void TypeInfo(const MemberType& type) {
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

    static bool SameLayout(const ClassRecord& a, const ClassRecord& b) {
        return a.Library == b.Library && std::equal(a.Members.begin(), a.Members.end(), b.Members.begin(),
                                                    b.Members.end(), [](const Member& x, const Member& y) {
                                                        return x.Name == y.Name && x.Type == y.Type;
                                                    });
    }

    void WriteClass(int32_t id, const ClassRecord& cls) {
        EnsureLibraries(cls);
        auto known = _layouts.find(cls.Name);
        if (known != _layouts.end() && SameLayout(*known->second.First, cls)) {
            Record(RecordType::ClassWithId);
            Int32(id);
            Int32(known->second.Id);
        } else {
            Record(cls.Library.empty() ? RecordType::SystemClassWithMembersAndTypes
                                       : RecordType::ClassWithMembersAndTypes);
            Int32(id);
            String(cls.Name);
            Int32(static_cast<int32_t>(cls.Members.size()));
            for (const Member& m : cls.Members)
                String(m.Name);
            for (const Member& m : cls.Members)
                Byte(static_cast<uint8_t>(m.Type.Kind));
            for (const Member& m : cls.Members)
                TypeInfo(m.Type);
            if (!cls.Library.empty()) Int32(LibraryId(cls.Library));
            if (known == _layouts.end()) _layouts.emplace(cls.Name, Layout{id, &cls});
        }
        for (const Member& m : cls.Members)
            WriteValue(m.Type, m.Data, cls.Name + "." + m.Name);
    }

    void WriteReference(const void* object, Queued queued) {
        auto [it, isNew] = _objects.emplace(object, 0);
        if (isNew) {
            it->second = TakeId();
            _queue.emplace_back(it->second, queued);
        }
        Record(RecordType::MemberReference);
        Int32(it->second);
    }

    void WriteValue(const MemberType& type, const Value& value, const std::string& where) {
        if (type.Kind == BinaryType::Primitive) {
            auto* primitive = std::get_if<Primitive>(&value);
            if (!primitive || primitive->Type != type.Primitive)
                throw SerializationError(where + " is declared " +
                                         std::string(PrimitiveTypeName(type.Primitive)) +
                                         " but holds something else");
            RawPrimitive(*primitive);
            return;
        }
        if (std::holds_alternative<std::monostate>(value)) {
            Record(RecordType::ObjectNull);
        } else if (auto* primitive = std::get_if<Primitive>(&value)) {
            Record(RecordType::MemberPrimitiveTyped);
            Byte(static_cast<uint8_t>(primitive->Type));
            RawPrimitive(*primitive);
        } else if (auto* text = std::get_if<std::string>(&value)) {
            auto [it, isNew] = _strings.emplace(*text, 0);
            if (isNew) {
                it->second = TakeId();
                Record(RecordType::BinaryObjectString);
                Int32(it->second);
                String(*text);
            } else {
                Record(RecordType::MemberReference);
                Int32(it->second);
            }
        } else if (auto* cls = std::get_if<ClassPtr>(&value)) {
            if ((*cls)->IsValueType)
                WriteClass(-TakeId(), **cls);
            else
                WriteReference(cls->get(), cls->get());
        } else {
            const ArrayRecord* array = std::get<ArrayPtr>(value).get();
            WriteReference(array, array);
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

    void WriteArray(int32_t id, const ArrayRecord& array) {
        const MemberType& element = array.ElementType;
        if (element.Kind == BinaryType::Class) LibraryId(element.Library);
        auto length = static_cast<int32_t>(array.Items.size());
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
        for (const Value& item : array.Items) {
            if (element.Kind != BinaryType::Primitive && std::holds_alternative<std::monostate>(item)) {
                ++nulls;
                continue;
            }
            WriteNullRun(nulls);
            nulls = 0;
            WriteValue(element, item, "array item");
        }
        WriteNullRun(nulls);
    }

    std::vector<uint8_t> _out;
    int32_t _nextId = 1;
    std::deque<std::pair<int32_t, Queued>> _queue;
    std::unordered_map<const void*, int32_t> _objects;
    std::unordered_map<std::string, int32_t> _strings;
    std::unordered_map<std::string, int32_t> _libraries;
    std::map<std::string, Layout> _layouts;
};

} // namespace

std::vector<uint8_t> WriteNrbf(const ClassRecord& root) {
    return Writer().Run(root);
}

} // namespace rl::nrbf
