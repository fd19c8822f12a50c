/*
 * Compares object trees and converts between the two forms of a graph: a tree of shared pointers
 * that owns its strings, and a flat Document whose tables refer to each other by row. GraphOf goes
 * from rows to nodes and DocumentOf from nodes to rows, both depth first from the root. Each
 * remembers what it has converted, so an object held in two places remains one object either way.
 */
#include "engine/serialization/nrbf_value.h"

#include <algorithm>
#include <unordered_map>

namespace rl::nrbf {

std::optional<int32_t> Primitive::AsInt32() const {
    // No widening from other integer types: an Int16 gives nullopt. Int32 values sit in the low 32
    // bits, so 0xFFFFFFFF comes out as -1.
    if (Type != PrimitiveType::Int32) return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(Bits));
}

// The first match wins if a name occurs twice. The pointer leads into Members and is invalid once
// that vector reallocates.
const Member* ClassRecord::Find(std::string_view name) const {
    auto it = std::find_if(Members.begin(), Members.end(), [&](const Member& m) { return m.Name == name; });
    return it == Members.end() ? nullptr : &*it;
}

// Members must agree in order as well as in content. The four-iterator form of std::equal also
// answers false when the counts differ.
bool SameClass(const ClassRecord& a, const ClassRecord& b) {
    return a.Name == b.Name && a.Library == b.Library && a.IsValueType == b.IsValueType &&
           std::equal(a.Members.begin(), a.Members.end(), b.Members.begin(), b.Members.end(),
                      [](const Member& x, const Member& y) {
                          return x.Name == y.Name && x.Type == y.Type && SameValue(x.Data, y.Data);
                      });
}

bool SameValue(const Value& a, const Value& b) {
    // Once the indices match, the std::get calls on b below cannot throw.
    if (a.index() != b.index()) return false;
    if (auto* ca = std::get_if<ClassPtr>(&a)) {
        const auto& cb = std::get<ClassPtr>(b);
        // Equal pointers settle both two nulls and a shared node without descending; a null
        // against a node is false.
        return *ca == cb || (*ca && cb && SameClass(**ca, *cb));
    }
    if (auto* aa = std::get_if<ArrayPtr>(&a)) {
        const auto& ab = std::get<ArrayPtr>(b);
        if (*aa == ab) return true;
        // Element types count even when both arrays are empty.
        return *aa && ab && (*aa)->ElementType == ab->ElementType &&
               std::equal((*aa)->Items.begin(), (*aa)->Items.end(), ab->Items.begin(), ab->Items.end(),
                          SameValue);
    }
    return a == b;
}

namespace {

// Each row becomes one tree node, however often it is referred to, so shared objects stay shared.
class GraphBuilder {
public:
    // The caches have one entry per row, and an empty pointer means that the row has not been
    // built yet.
    explicit GraphBuilder(const Document& document)
        : _document(document)
        , _classes(document.Classes.size())
        , _arrays(document.Arrays.size()) {}

    // The row is cached only after its members are built, so the document must be free of
    // reference loops, which ReadNrbfDocument rejects.
    ClassPtr ClassOf(uint32_t row) {
        if (_classes[row]) return _classes[row];
        const ClassEntry& entry = _document.Classes[row];
        const Layout& layout = _document.LayoutOf(entry);
        auto cls = std::make_shared<ClassRecord>();
        cls->Name = layout.Name;
        cls->Library = layout.Library;
        cls->IsValueType = entry.IsValueType;
        const std::span<const std::string_view> names = _document.NamesOf(layout);
        const std::span<const TypeView> types = _document.TypesOf(layout);
        const std::span<const Slot> values = _document.MembersOf(entry);
        cls->Members.reserve(values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            cls->Members.push_back({std::string(names[i]), MemberType::Copy(types[i]), ValueOf(values[i])});
        return _classes[row] = std::move(cls);
    }

private:
    Value ValueOf(const Slot& slot) {
        switch (slot.Kind) {
        case SlotKind::Null:
            return std::monostate{};
        case SlotKind::Primitive:
            return Primitive{slot.Type, slot.Bits, std::string(slot.Text)};
        case SlotKind::String:
            return std::string(slot.Text);
        case SlotKind::Class:
            return ClassOf(slot.Row);
        case SlotKind::Array:
            return ArrayOf(slot.Row);
        }
        return std::monostate{};
    }

    ArrayPtr ArrayOf(uint32_t row) {
        if (_arrays[row]) return _arrays[row];
        const ArrayEntry& entry = _document.Arrays[row];
        auto array = std::make_shared<ArrayRecord>();
        array->ElementType = MemberType::Copy(entry.ElementType);
        array->Items.reserve(entry.Count);
        for (const Slot& item : _document.ItemsOf(entry))
            array->Items.push_back(ValueOf(item));
        return _arrays[row] = std::move(array);
    }

    const Document& _document;
    std::vector<ClassPtr> _classes;
    std::vector<ArrayPtr> _arrays;
};

// Each node becomes one row, however often the tree holds it; a row is taken before what the node
// holds is visited, so a tree that refers back to itself ends.
class DocumentBuilder {
public:
    Document Run(const ClassRecord& root) {
        _document.Root = ClassRow(root);
        return std::move(_document);
    }

private:
    uint32_t ClassRow(const ClassRecord& cls) {
        // Keyed by address, so two separate nodes with equal contents get two rows, and each
        // brings a layout of its own.
        auto [known, isNew] = _classes.try_emplace(&cls, 0);
        if (!isNew) return known->second;
        const uint32_t layout = _document.AddLayout(cls.Name, cls.Library);
        for (const Member& m : cls.Members)
            _document.AddMember(layout, m.Name, m.Type.View());
        // The row is stored through the iterator before SlotOf runs, because inserts for nested
        // nodes may rehash the map and invalidate it.
        const uint32_t row = known->second = _document.AddClass(layout, cls.IsValueType);
        const uint32_t first = _document.Classes[row].FirstSlot;
        for (std::size_t i = 0; i < cls.Members.size(); ++i) {
            const Slot slot = SlotOf(cls.Members[i].Data);
            // Visiting a member may add slots and move the storage, so the place is kept as an
            // index and not as a pointer.
            _document.Slots[first + i] = slot;
        }
        return row;
    }

    uint32_t ArrayRow(const ArrayRecord& array) {
        auto [known, isNew] = _arrays.try_emplace(&array, 0);
        if (!isNew) return known->second;
        // Recorded before the items are visited, so an array that contains itself finds its own
        // row.
        const uint32_t row = known->second =
            _document.AddArray(array.ElementType.View(), static_cast<uint32_t>(array.Items.size()));
        const uint32_t first = _document.Arrays[row].FirstSlot;
        for (std::size_t i = 0; i < array.Items.size(); ++i) {
            const Slot slot = SlotOf(array.Items[i]);
            _document.Slots[first + i] = slot;
        }
        return row;
    }

    Slot SlotOf(const Value& value) {
        if (auto* primitive = std::get_if<Primitive>(&value))
            return {SlotKind::Primitive, primitive->Type, 0, primitive->Bits, primitive->Text};
        if (auto* text = std::get_if<std::string>(&value)) return {SlotKind::String, {}, 0, 0, *text};
        // The first test asks whether the value is a ClassPtr at all, the second whether it points
        // anywhere. An empty one becomes null and would return from GraphOf as std::monostate,
        // which SameValue tells apart from an empty pointer.
        if (auto* cls = std::get_if<ClassPtr>(&value); cls && *cls)
            return {SlotKind::Class, {}, ClassRow(**cls), 0, {}};
        if (auto* array = std::get_if<ArrayPtr>(&value); array && *array)
            return {SlotKind::Array, {}, ArrayRow(**array), 0, {}};
        return {}; // null, also as an empty pointer
    }

    Document _document;
    std::unordered_map<const ClassRecord*, uint32_t> _classes;
    std::unordered_map<const ArrayRecord*, uint32_t> _arrays;
};

} // namespace

ClassPtr GraphOf(const Document& document) {
    return GraphBuilder(document).ClassOf(document.Root);
}

// Names and strings in the result are views into the tree, so root and the nodes it holds must
// outlive the document and stay unchanged.
Document DocumentOf(const ClassRecord& root) {
    return DocumentBuilder().Run(root);
}

} // namespace rl::nrbf
