#include "engine/serialization/nrbf_reader.h"

#include "engine/serialization/byte_cursor.h"
#include "engine/serialization/nrbf_format.h"
#include "engine/serialization/serialization_error.h"
#include "engine/serialization/serialization_limits.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace rl::nrbf {
namespace {

// The first pass keeps every object by id and every reference as an id, because references may point
// forward; the second pass (Resolve) builds the graph from the root.
struct Ref {
    int32_t Id;
    std::size_t Offset;
};
using Slot = std::variant<std::monostate, Primitive, Ref>;

struct Layout {
    std::string Name;
    std::string Library;
    std::vector<std::string> Names;
    std::vector<MemberType> Types;
};

struct RawClass {
    int32_t LayoutId;
    std::vector<Slot> Values;
    bool Inline = false; // written where it is used, not as a top-level record
};

struct RawArray {
    MemberType ElementType;
    std::vector<Slot> Items;
};

struct RawObject {
    std::size_t Offset;
    std::variant<std::string, RawClass, RawArray> Content;
};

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

std::string Describe(const MemberType& type) {
    switch (type.Kind) {
    case BinaryType::Primitive:
        return std::string(PrimitiveTypeName(type.Primitive));
    case BinaryType::String:
        return "String";
    case BinaryType::Object:
        return "Object";
    case BinaryType::SystemClass:
    case BinaryType::Class:
        return "'" + type.ClassName + "'";
    case BinaryType::ObjectArray:
        return "Object[]";
    case BinaryType::StringArray:
        return "String[]";
    case BinaryType::PrimitiveArray:
        return std::string(PrimitiveTypeName(type.Primitive)) + "[]";
    }
    return "?";
}

class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes)
        : _in(bytes) {}

    ClassPtr Run() {
        int32_t rootId = ReadHeader();
        for (;;) {
            std::size_t at = _in.Offset();
            auto type = static_cast<RecordType>(_in.Byte());
            if (type == RecordType::MessageEnd) break;
            if (type == RecordType::BinaryLibrary)
                ReadLibrary();
            else
                ReadObject(type, at, 0);
        }
        if (_in.Remaining() != 0) _in.Fail("unexpected data after the end record");
        Value root = Resolve(rootId, 0, 0);
        auto* cls = std::get_if<ClassPtr>(&root);
        if (!cls) ByteCursor::Fail("root object " + std::to_string(rootId) + " is not a class record", 1);
        if (!(*cls)->IsValueType) return *cls;
        // The root is always an object of its own, even if the file nested it somewhere.
        auto object = std::make_shared<ClassRecord>(**cls);
        object->IsValueType = false;
        return object;
    }

private:
    int32_t ReadHeader() {
        if (_in.Byte() != static_cast<uint8_t>(RecordType::SerializedStreamHeader))
            ByteCursor::Fail("not a binary object stream: no header record", 0);
        int32_t rootId = _in.Int32();
        _in.Int32(); // header id: only used by remoting messages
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
        std::string name = _in.String();
        if (!_libraries.emplace(id, std::move(name)).second)
            ByteCursor::Fail("library id " + std::to_string(id) + " is defined twice", at);
    }

    const std::string& LibraryName(int32_t id, std::size_t at) const {
        auto it = _libraries.find(id);
        if (it == _libraries.end()) ByteCursor::Fail("unknown library id " + std::to_string(id), at);
        return it->second;
    }

    // A count read from the input, checked before anything is allocated for it: not negative, within
    // what the rest of the input could hold at minBytes each, and within the value budget.
    std::size_t Count(const char* what, std::size_t minBytes, bool usesSlots) {
        std::size_t at = _in.Offset();
        int32_t count = _in.Int32();
        if (count < 0) ByteCursor::Fail(std::string("negative ") + what + " " + std::to_string(count), at);
        auto n = static_cast<std::size_t>(count);
        if (minBytes > 0 && n > _in.Remaining() / minBytes)
            ByteCursor::Fail(
                std::string(what) + " " + std::to_string(n) + " is more than the rest of the data holds", at);
        if (usesSlots) Spend(n, at);
        return n;
    }

    void Spend(std::size_t slots, std::size_t at) {
        if (slots > _slotBudget) ByteCursor::Fail("too many values in one file", at);
        _slotBudget -= slots;
    }

    MemberType ReadTypeInfo(BinaryType kind) {
        MemberType type{kind, {}, {}, {}};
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

    Primitive ReadPrimitive(PrimitiveType type) {
        Primitive value{type, 0, {}};
        if (type == PrimitiveType::Char)
            value.Text = _in.Char();
        else if (type == PrimitiveType::Decimal)
            value.Text = _in.String();
        else
            value.Bits = _in.Fixed(FixedSize(type));
        return value;
    }

    // Registers the layout a class record carries, under the record's object id, for ClassWithId.
    int32_t ReadLayout(int32_t id, bool withTypes, bool system, std::size_t at) {
        Layout layout;
        layout.Name = _in.String();
        std::size_t count = Count("member count", 1, true);
        layout.Names.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            layout.Names.push_back(_in.String());
        if (withTypes) {
            std::vector<BinaryType> kinds;
            for (std::size_t i = 0; i < count; ++i) {
                std::size_t kindAt = _in.Offset();
                uint8_t code = _in.Byte();
                if (code > static_cast<uint8_t>(BinaryType::PrimitiveArray))
                    ByteCursor::Fail("unknown member type code " + std::to_string(code), kindAt);
                kinds.push_back(static_cast<BinaryType>(code));
            }
            for (BinaryType kind : kinds)
                layout.Types.push_back(ReadTypeInfo(kind));
        } else {
            // Without type information every member is written as a record of its own.
            layout.Types.assign(count, MemberType{});
        }
        if (!system) {
            std::size_t libraryAt = _in.Offset();
            layout.Library = LibraryName(_in.Int32(), libraryAt);
        }
        if (!_layouts.emplace(id, std::move(layout)).second)
            ByteCursor::Fail("object id " + std::to_string(id) + " is defined twice", at);
        return id;
    }

    // An object record (class, string or array), whose type byte at `at` has been read. Returns its id.
    int32_t ReadObject(RecordType type, std::size_t at, int depth) {
        if (depth > kMaxDepth) ByteCursor::Fail("records are nested too deeply", at);
        if (!IsObjectRecord(type))
            ByteCursor::Fail("unexpected record type " + std::to_string(static_cast<int>(type)), at);
        int32_t id = _in.Int32();
        RawObject object{at, std::string()};
        switch (type) {
        case RecordType::ClassWithId: {
            std::size_t metaAt = _in.Offset();
            int32_t layoutId = _in.Int32();
            if (!_layouts.count(layoutId))
                ByteCursor::Fail("class record refers to unknown metadata id " + std::to_string(layoutId),
                                 metaAt);
            object.Content = ReadMembers(layoutId, depth);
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
            object.Content = ReadMembers(ReadLayout(id, withTypes, system, at), depth);
            break;
        }
        case RecordType::BinaryObjectString:
            object.Content = _in.String();
            break;
        case RecordType::BinaryArray: {
            std::size_t shapeAt = _in.Offset();
            uint8_t shape = _in.Byte();
            int32_t rank = _in.Int32();
            if (shape != static_cast<uint8_t>(BinaryArrayType::Single) || rank != 1)
                ByteCursor::Fail("only single-dimension arrays are supported", shapeAt);
            std::size_t length = Count("array length", 0, true);
            std::size_t kindAt = _in.Offset();
            uint8_t kind = _in.Byte();
            if (kind > static_cast<uint8_t>(BinaryType::PrimitiveArray))
                ByteCursor::Fail("unknown array element type code " + std::to_string(kind), kindAt);
            object.Content = ReadItems(ReadTypeInfo(static_cast<BinaryType>(kind)), length, depth);
            break;
        }
        case RecordType::ArraySinglePrimitive: {
            std::size_t length = Count("array length", 0, true);
            PrimitiveType element = ReadPrimitiveType();
            object.Content = ReadItems(MemberType::Of(element), length, depth);
            break;
        }
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString: {
            std::size_t length = Count("array length", 0, true);
            object.Content = ReadItems(
                type == RecordType::ArraySingleString ? MemberType::String() : MemberType{}, length, depth);
            break;
        }
        default:
            break; // IsObjectRecord covers every other type
        }
        if (!_objects.emplace(id, std::move(object)).second)
            ByteCursor::Fail("object id " + std::to_string(id) + " is defined twice", at);
        return id;
    }

    RawClass ReadMembers(int32_t layoutId, int depth) {
        RawClass cls{layoutId, {}, depth > 0};
        // Copied: reading members may add layouts, and the types are needed while it does.
        std::vector<MemberType> types = _layouts.at(layoutId).Types;
        Spend(types.size(), _in.Offset());
        cls.Values.reserve(types.size());
        for (const MemberType& type : types) {
            std::size_t at = _in.Offset();
            if (type.Kind == BinaryType::Primitive) {
                cls.Values.emplace_back(ReadPrimitive(type.Primitive));
                continue;
            }
            auto [slot, nulls] = ReadSlot(depth);
            if (nulls != 1) ByteCursor::Fail("a run of nulls can only stand for array items", at);
            cls.Values.push_back(std::move(slot));
        }
        return cls;
    }

    RawArray ReadItems(MemberType element, std::size_t length, int depth) {
        RawArray array{std::move(element), {}};
        if (array.ElementType.Kind == BinaryType::Primitive) {
            if (length > _in.Remaining() /
                             static_cast<std::size_t>(std::max(FixedSize(array.ElementType.Primitive), 1)))
                _in.Fail("array of " + std::to_string(length) + " items runs past the end of data");
            array.Items.reserve(length);
            for (std::size_t i = 0; i < length; ++i)
                array.Items.emplace_back(ReadPrimitive(array.ElementType.Primitive));
            return array;
        }
        while (array.Items.size() < length) {
            std::size_t at = _in.Offset();
            auto [slot, count] = ReadSlot(depth);
            if (count > length - array.Items.size())
                ByteCursor::Fail(
                    "run of " + std::to_string(count) + " nulls is longer than the rest of the array", at);
            array.Items.insert(array.Items.end(), count, slot);
        }
        return array;
    }

    // A member or item written as a record of its own. Returns the slot and how many items it covers
    // (more than 1 only for null runs).
    std::pair<Slot, std::size_t> ReadSlot(int depth) {
        for (;;) {
            std::size_t at = _in.Offset();
            auto type = static_cast<RecordType>(_in.Byte());
            switch (type) {
            case RecordType::BinaryLibrary:
                ReadLibrary();
                continue;
            case RecordType::ObjectNull:
                return {std::monostate{}, 1};
            case RecordType::ObjectNullMultiple256: {
                uint8_t count = _in.Byte();
                if (count == 0) ByteCursor::Fail("empty run of nulls", at);
                return {std::monostate{}, count};
            }
            case RecordType::ObjectNullMultiple: {
                std::size_t count = Count("null run length", 0, false);
                if (count == 0) ByteCursor::Fail("empty run of nulls", at);
                return {std::monostate{}, count};
            }
            case RecordType::MemberReference:
                return {Ref{_in.Int32(), at}, 1};
            case RecordType::MemberPrimitiveTyped:
                return {ReadPrimitive(ReadPrimitiveType()), 1};
            default:
                if (!IsObjectRecord(type))
                    ByteCursor::Fail("unexpected record type " + std::to_string(static_cast<int>(type)) +
                                         " where a value was expected",
                                     at);
                return {Ref{ReadObject(type, at, depth + 1), at}, 1};
            }
        }
    }

    Value ResolveSlot(const Slot& slot, int depth) {
        if (auto* ref = std::get_if<Ref>(&slot)) return Resolve(ref->Id, ref->Offset, depth + 1);
        if (auto* primitive = std::get_if<Primitive>(&slot)) return *primitive;
        return std::monostate{};
    }

    Value Resolve(int32_t id, std::size_t at, int depth) {
        Value value = ResolveOnce(id, at, depth);
        // Every reference to a string gets a copy of it, so a long string referenced many times would
        // cost far more than the bytes it came in.
        if (auto* text = std::get_if<std::string>(&value)) {
            if (text->size() > _stringBudget) ByteCursor::Fail("strings are repeated too often", at);
            _stringBudget -= text->size();
        }
        return value;
    }

    Value ResolveOnce(int32_t id, std::size_t at, int depth) {
        if (auto done = _resolved.find(id); done != _resolved.end()) return done->second;
        auto raw = _objects.find(id);
        if (raw == _objects.end())
            ByteCursor::Fail("reference to object " + std::to_string(id) + ", which is never defined", at);
        if (depth > kMaxDepth) ByteCursor::Fail("references are nested too deeply", at);
        if (!_inProgress.insert(id).second)
            ByteCursor::Fail("reference loop through object " + std::to_string(id), at);
        Value value =
            std::visit([&](const auto& content) { return Build(id, raw->second.Offset, content, depth); },
                       raw->second.Content);
        _inProgress.erase(id);
        _resolved.emplace(id, value);
        return value;
    }

    Value Build(int32_t, std::size_t, const std::string& text, int) { return text; }

    Value Build(int32_t id, std::size_t at, const RawClass& raw, int depth) {
        const Layout& layout = _layouts.at(raw.LayoutId);
        auto cls = std::make_shared<ClassRecord>();
        cls->Name = layout.Name;
        cls->Library = layout.Library;
        // The platform writes value records inline, with negative ids; a hostile file may use
        // negative ids anywhere else too.
        cls->IsValueType = id < 0 && raw.Inline;
        cls->Members.reserve(raw.Values.size());
        for (std::size_t i = 0; i < raw.Values.size(); ++i) {
            Value data = ResolveSlot(raw.Values[i], depth);
            CheckFits(layout.Types[i], data, "member '" + layout.Names[i] + "' of '" + layout.Name + "'", at);
            cls->Members.push_back({layout.Names[i], layout.Types[i], std::move(data)});
        }
        return ClassPtr(std::move(cls));
    }

    Value Build(int32_t, std::size_t at, const RawArray& raw, int depth) {
        auto array = std::make_shared<ArrayRecord>();
        array->ElementType = raw.ElementType;
        array->Items.reserve(raw.Items.size());
        for (const Slot& slot : raw.Items) {
            array->Items.push_back(ResolveSlot(slot, depth));
            CheckFits(raw.ElementType, array->Items.back(), "array item", at);
        }
        return ArrayPtr(std::move(array));
    }

    // A value must be what its member or array declares; the platform's reader would fail on anything
    // else too, only later and less clearly.
    static void CheckFits(const MemberType& type, const Value& value, const std::string& where,
                          std::size_t at) {
        bool fits = false;
        switch (type.Kind) {
        case BinaryType::Primitive: {
            auto* primitive = std::get_if<Primitive>(&value);
            fits = primitive && primitive->Type == type.Primitive;
            break;
        }
        case BinaryType::Object:
            fits = true;
            break;
        case BinaryType::String:
            fits =
                std::holds_alternative<std::monostate>(value) || std::holds_alternative<std::string>(value);
            break;
        case BinaryType::SystemClass:
        case BinaryType::Class:
            fits = std::holds_alternative<std::monostate>(value) || std::holds_alternative<ClassPtr>(value) ||
                   std::holds_alternative<ArrayPtr>(value);
            break;
        case BinaryType::ObjectArray:
        case BinaryType::StringArray:
        case BinaryType::PrimitiveArray: {
            auto* array = std::get_if<ArrayPtr>(&value);
            MemberType element = type.Kind == BinaryType::ObjectArray   ? MemberType{}
                                 : type.Kind == BinaryType::StringArray ? MemberType::String()
                                                                        : MemberType::Of(type.Primitive);
            fits =
                std::holds_alternative<std::monostate>(value) || (array && (*array)->ElementType == element);
            break;
        }
        }
        if (!fits)
            ByteCursor::Fail(where + " is declared " + Describe(type) + " but holds something else", at);
    }

    ByteCursor _in;
    std::size_t _slotBudget = kMaxValueSlots;
    std::size_t _stringBudget = kMaxStringBytes;
    std::unordered_map<int32_t, std::string> _libraries;
    std::unordered_map<int32_t, Layout> _layouts;
    std::unordered_map<int32_t, RawObject> _objects;
    std::unordered_map<int32_t, Value> _resolved;
    std::unordered_set<int32_t> _inProgress;
};

} // namespace

ClassPtr ReadNrbf(std::span<const uint8_t> bytes) {
    RequireFileWithinLimit("the binary data", bytes.size());
    return Reader(bytes).Run();
}

} // namespace rl::nrbf
