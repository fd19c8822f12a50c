#pragma once
// Converts described models (model_description.h) to and from the binary object graph, in its flat
// form (nrbf_document.h), and JSON. Field types: std::string, int32_t, and std::vector of either
// int32_t or a described record; a vector is the platform's List`1, the way the platform's formatter
// stores it. Reading holds lists and strings to the limits of serialization_limits.h, which
// RequireWithinLimits checks on writing.

#include "engine/serialization/nrbf_document.h"
#include "engine/serialization/serialization_error.h"
#include "engine/serialization/serialization_limits.h"
#include "game/persistence/model_description.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace rl::binding {

template <class T>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {};

inline constexpr std::string_view kSystemLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// Where a value sits in a model ("CarsData.OwnedSkins[2].CarId"). It is spelled out only for an
// error, so that reading and checking a model make no text for the values that are fine.
struct Path {
    const Path* Parent = nullptr;
    std::string_view Member; // at the root: the model's class name
    std::size_t Item = 0;    // when Member is empty: the item of the parent list

    Path Dot(std::string_view member) const { return {this, member, 0}; }
    Path At(std::size_t item) const { return {this, {}, item}; }
    std::string Text() const {
        if (!Parent) return std::string(Member);
        return Parent->Text() +
               (Member.empty() ? "[" + std::to_string(Item) + "]" : "." + std::string(Member));
    }
};

[[noreturn]] inline void Fail(const Path& where, const std::string& what) {
    throw SerializationError(where.Text() + " " + what);
}

// The full name of a list element type, as the list's generic argument spells it.
template <class E>
std::string QualifiedName() {
    if constexpr (std::is_same_v<E, int32_t>)
        return "System.Int32, " + std::string(kSystemLibrary);
    else
        return std::string(ModelDescription<E>::ClassName) + ", " + std::string(kGameLibrary);
}

// Names made once: the documents of every model point into them.
template <class E>
std::string_view ListClassName() {
    static const std::string name = "System.Collections.Generic.List`1[[" + QualifiedName<E>() + "]]";
    return name;
}

template <class E>
std::string_view ArrayClassName() {
    static const std::string name = std::string(ModelDescription<E>::ClassName) + "[]";
    return name;
}

template <class T>
nrbf::TypeView TypeOf() {
    if constexpr (std::is_same_v<T, std::string>)
        return {nrbf::BinaryType::String, {}, {}, {}};
    else if constexpr (std::is_same_v<T, int32_t>)
        return {nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Int32, {}, {}};
    else if constexpr (IsVector<T>::value)
        return {nrbf::BinaryType::SystemClass, {}, ListClassName<typename T::value_type>(), {}};
    else
        return {nrbf::BinaryType::Class, {}, ModelDescription<T>::ClassName, kGameLibrary};
}

template <class Owner, class F>
nrbf::TypeView TypeOfField(const Field<Owner, F>&) {
    return TypeOf<F>();
}

// The type of a list's backing array and of its items.
template <class E>
nrbf::TypeView ItemsTypeOf() {
    if constexpr (std::is_same_v<E, int32_t>)
        return {nrbf::BinaryType::PrimitiveArray, nrbf::PrimitiveType::Int32, {}, {}};
    else
        return {nrbf::BinaryType::Class, {}, ArrayClassName<E>(), kGameLibrary};
}

inline nrbf::Slot Int32Slot(int32_t value) {
    return {nrbf::SlotKind::Primitive, nrbf::PrimitiveType::Int32, 0, static_cast<uint32_t>(value), {}};
}

// A model's classes each have a name of their own, so it is what finds the layout of one.
template <class T>
uint32_t LayoutOf(nrbf::Document& document) {
    const nrbf::TypeView type = TypeOf<T>(); // a list is a system class, of no library
    for (uint32_t row = 0; row < document.Layouts.size(); ++row)
        if (document.Layouts[row].Name == type.ClassName) return row;
    const uint32_t row = document.AddLayout(type.ClassName, type.Library);
    if constexpr (IsVector<T>::value) {
        document.AddMember(row, "_items", ItemsTypeOf<typename T::value_type>());
        document.AddMember(row, "_size", TypeOf<int32_t>());
        document.AddMember(row, "_version", TypeOf<int32_t>());
    } else {
        std::apply([&](const auto&... f) { (document.AddMember(row, f.Name, TypeOfField(f)), ...); },
                   ModelDescription<T>::Fields);
    }
    return row;
}

template <class T>
nrbf::Slot SlotOf(nrbf::Document& document, const T& value);
template <class T>
uint32_t RecordRow(nrbf::Document& document, const T& value, bool asDefault);

// What an unused slot of a list's backing array holds: the platform's default of the element type,
// whose strings are null.
template <class T>
nrbf::Slot DefaultSlot(nrbf::Document& document) {
    if constexpr (std::is_same_v<T, int32_t>)
        return Int32Slot(0);
    else if constexpr (std::is_same_v<T, std::string> || IsVector<T>::value)
        return {};
    else
        return {nrbf::SlotKind::Class, {}, RecordRow(document, T{}, true), 0, {}};
}

// A list's capacity after adding `size` items one by one: the platform grows it 0, 4, 8, 16, ...
inline std::size_t ListCapacity(std::size_t size) {
    std::size_t capacity = size == 0 ? 0 : 4;
    while (capacity < size)
        capacity *= 2;
    return capacity;
}

template <class E>
nrbf::Slot ListSlot(nrbf::Document& document, const std::vector<E>& items) {
    const std::size_t capacity = ListCapacity(items.size());
    const uint32_t array = document.AddArray(TypeOf<E>(), static_cast<uint32_t>(capacity));
    const uint32_t first = document.Arrays[array].FirstSlot;
    for (std::size_t i = 0; i < capacity; ++i) {
        // Made before it is stored: making it may add slots.
        const nrbf::Slot item = i < items.size() ? SlotOf(document, items[i]) : DefaultSlot<E>(document);
        document.Slots[first + i] = item;
    }
    const uint32_t list = document.AddClass(LayoutOf<std::vector<E>>(document), false);
    const auto size = Int32Slot(static_cast<int32_t>(items.size()));
    const uint32_t members = document.Classes[list].FirstSlot;
    document.Slots[members] = {nrbf::SlotKind::Array, {}, array, 0, {}};
    document.Slots[members + 1] = size;
    // One change per item added, as for a list built by adding its items.
    document.Slots[members + 2] = size;
    return {nrbf::SlotKind::Class, {}, list, 0, {}};
}

template <class T>
uint32_t RecordRow(nrbf::Document& document, const T& value, bool asDefault) {
    using Description = ModelDescription<T>;
    const uint32_t row = document.AddClass(LayoutOf<T>(document), Description::IsValueType);
    uint32_t at = document.Classes[row].FirstSlot;
    std::apply(
        [&](const auto&... field) {
            auto add = [&](const auto& f) {
                using F = std::remove_cvref_t<decltype(value.*(f.Member))>;
                const nrbf::Slot slot =
                    asDefault ? DefaultSlot<F>(document) : SlotOf(document, value.*(f.Member));
                document.Slots[at++] = slot;
            };
            (add(field), ...);
        },
        Description::Fields);
    return row;
}

template <class T>
nrbf::Slot SlotOf(nrbf::Document& document, const T& value) {
    if constexpr (std::is_same_v<T, std::string>)
        return {nrbf::SlotKind::String, {}, 0, 0, value};
    else if constexpr (std::is_same_v<T, int32_t>)
        return Int32Slot(value);
    else if constexpr (IsVector<T>::value)
        return ListSlot(document, value);
    else
        return {nrbf::SlotKind::Class, {}, RecordRow(document, value, false), 0, {}};
}

// The document of a model, whose strings it points into: the model must outlive it.
template <class T>
nrbf::Document DocumentOf(const T& model) {
    nrbf::Document document;
    document.Root = RecordRow(document, model, false);
    return document;
}

template <class T>
constexpr std::size_t FieldCount() {
    if constexpr (DescribedModel<T>)
        return std::tuple_size_v<std::remove_cvref_t<decltype(ModelDescription<T>::Fields)>>;
    else
        return 0;
}

// Where each field of T sits among the members of records of one layout. Found by name once per
// layout rather than for every record: the items of a list mostly share one.
template <class T>
class FieldPositions {
public:
    static constexpr std::size_t kMissing = SIZE_MAX;

    // The member of each field in field order, kMissing for one that the layout does not have. The
    // first member of that name, when there are several.
    const std::array<std::size_t, FieldCount<T>()>& Of(const nrbf::Document& document, uint32_t layout) {
        if (layout == _layout) return _positions;
        const std::span<const std::string_view> names = document.NamesOf(document.Layouts[layout]);
        std::size_t field = 0;
        std::apply(
            [&](const auto&... f) {
                ((_positions[field++] = static_cast<std::size_t>(
                      std::find(names.begin(), names.end(), f.Name) - names.begin())),
                 ...);
            },
            ModelDescription<T>::Fields);
        for (std::size_t& position : _positions)
            if (position == names.size()) position = kMissing;
        _layout = layout;
        return _positions;
    }

private:
    uint32_t _layout = UINT32_MAX; // no layout yet
    std::array<std::size_t, FieldCount<T>()> _positions{};
};

template <class T>
T FromSlot(const nrbf::Document& document, const nrbf::Slot& slot, const Path& where,
           FieldPositions<T>& positions);

// The same for a value that is not one of a list's items, which could share the positions.
template <class T>
T FromSlot(const nrbf::Document& document, const nrbf::Slot& slot, const Path& where) {
    FieldPositions<T> positions;
    return FromSlot(document, slot, where, positions);
}

// Members the model does not have are skipped, as the platform's reader skips them. A missing one is
// an error: a damaged member name would otherwise read as an empty model and be saved over the file.
template <class T>
void FieldsFromRecord(const nrbf::Document& document, const nrbf::ClassEntry& record, T& model,
                      const Path& where, FieldPositions<T>& positions) {
    const auto& at = positions.Of(document, record.Layout);
    const std::span<const nrbf::Slot> members = document.MembersOf(record);
    std::size_t field = 0;
    std::apply(
        [&](const auto&... fields) {
            auto read = [&](const auto& f) {
                using F = std::remove_cvref_t<decltype(model.*(f.Member))>;
                const Path path = where.Dot(f.Name);
                const std::size_t position = at[field++];
                if (position == FieldPositions<T>::kMissing) Fail(path, "is missing");
                model.*(f.Member) = FromSlot<F>(document, members[position], path);
            };
            (read(fields), ...);
        },
        ModelDescription<T>::Fields);
}

// The first member of that name; null when there is none.
inline const nrbf::Slot* MemberOf(const nrbf::Document& document, const nrbf::ClassEntry& record,
                                  std::string_view name) {
    const std::span<const std::string_view> names = document.NamesOf(document.LayoutOf(record));
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? nullptr
                             : &document.MembersOf(record)[static_cast<std::size_t>(it - names.begin())];
}

template <class E>
std::vector<E> ListFromSlot(const nrbf::Document& document, const nrbf::Slot& slot, const Path& where) {
    if (slot.Kind == nrbf::SlotKind::Null) return {};
    if (slot.Kind != nrbf::SlotKind::Class) Fail(where, "must be a list");
    const nrbf::ClassEntry& list = document.Classes[slot.Row];
    const nrbf::Slot* items = MemberOf(document, list, "_items");
    const nrbf::Slot* size = MemberOf(document, list, "_size");
    if (!items || !size) Fail(where, "must be a list with _items and _size");
    const auto count = FromSlot<int32_t>(document, *size, where.Dot("_size"));
    const bool isArray = items->Kind == nrbf::SlotKind::Array;
    if (!isArray && items->Kind != nrbf::SlotKind::Null) Fail(where.Dot("_items"), "must be an array");
    const std::span<const nrbf::Slot> slots =
        isArray ? document.ItemsOf(document.Arrays[items->Row]) : std::span<const nrbf::Slot>();
    const std::size_t capacity = slots.size();
    if (count < 0 || static_cast<std::size_t>(count) > capacity)
        Fail(where, "has size " + std::to_string(count) + " but room for " + std::to_string(capacity));
    const auto used = static_cast<std::size_t>(count);
    if (const std::optional<std::string> fault = ListLimitFault(used)) Fail(where, *fault);
    std::vector<E> result;
    result.reserve(used);
    FieldPositions<E> positions;
    for (std::size_t i = 0; i < capacity; ++i) {
        E item = FromSlot<E>(document, slots[i], where.At(i), positions);
        // The platform's list puts the default back into every slot it gives up, so anything else past
        // the size means that the size was damaged, and the items it no longer counts would be lost.
        if (i >= used && item != E{})
            Fail(where,
                 "has size " + std::to_string(used) + " but holds an item at [" + std::to_string(i) + "]");
        if (i < used) result.push_back(std::move(item));
    }
    return result;
}

template <class T>
T FromSlot(const nrbf::Document& document, const nrbf::Slot& slot, const Path& where,
           FieldPositions<T>& positions) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (slot.Kind == nrbf::SlotKind::Null) return {};
        if (slot.Kind != nrbf::SlotKind::String) Fail(where, "must be a string");
        if (const std::optional<std::string> fault = TextLimitFault(slot.Text)) Fail(where, *fault);
        return std::string(slot.Text);
    } else if constexpr (std::is_same_v<T, int32_t>) {
        const std::optional<int32_t> value = slot.AsInt32();
        if (!value) Fail(where, "must be a 32-bit integer");
        return *value;
    } else if constexpr (IsVector<T>::value) {
        return ListFromSlot<typename T::value_type>(document, slot, where);
    } else {
        if (slot.Kind != nrbf::SlotKind::Class)
            Fail(where, "must be a '" + std::string(ModelDescription<T>::ClassName) + "' record");
        T model;
        FieldsFromRecord(document, document.Classes[slot.Row], model, where, positions);
        return model;
    }
}

template <class T>
nlohmann::json JsonOf(const T& value) {
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, int32_t>) {
        return value;
    } else if constexpr (IsVector<T>::value) {
        nlohmann::json array = nlohmann::json::array();
        for (const auto& item : value)
            array.push_back(JsonOf(item));
        return array;
    } else {
        nlohmann::json object = nlohmann::json::object();
        std::apply(
            [&](const auto&... f) { ((object[std::string(f.Name)] = JsonOf(value.*(f.Member))), ...); },
            ModelDescription<T>::Fields);
        return object;
    }
}

template <class T>
T FromJsonValue(const nlohmann::json& json, const Path& where) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) Fail(where, "must be a string");
        return json.get<std::string>();
    } else if constexpr (std::is_same_v<T, int32_t>) {
        bool fits = json.is_number_integer() && json.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                    json.get<int64_t>() <= std::numeric_limits<int32_t>::max();
        if (json.is_number_unsigned()) fits = json.get<uint64_t>() <= std::numeric_limits<int32_t>::max();
        if (!fits) Fail(where, "must be a 32-bit integer");
        return static_cast<int32_t>(json.get<int64_t>());
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) Fail(where, "must be an array");
        T result;
        for (std::size_t i = 0; i < json.size(); ++i)
            result.push_back(FromJsonValue<typename T::value_type>(json[i], where.At(i)));
        return result;
    } else {
        // Every member, and nothing else: a repair must say what it means, not have a misspelt member
        // taken for a missing one and written as an empty list.
        if (!json.is_object()) Fail(where, "must be an object");
        for (const auto& item : json.items()) {
            const std::string& key = item.key();
            if (!std::apply([&](const auto&... f) { return ((f.Name == key) || ...); },
                            ModelDescription<T>::Fields))
                Fail(where, "has no member '" + key + "'");
        }
        T model;
        std::apply(
            [&](const auto&... field) {
                auto read = [&](const auto& f) {
                    using F = std::remove_cvref_t<decltype(model.*(f.Member))>;
                    const Path path = where.Dot(f.Name);
                    auto it = json.find(f.Name);
                    if (it == json.end()) Fail(path, "is missing");
                    model.*(f.Member) = FromJsonValue<F>(*it, path);
                };
                (read(field), ...);
            },
            ModelDescription<T>::Fields);
        return model;
    }
}

// Throws SerializationError naming the member for a list or a string over its limit, or a string
// that is not UTF-8: what a reader would refuse is never written.
template <class T>
void RequireWithinLimits(const T& value, const Path& where) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (const std::optional<std::string> fault = TextLimitFault(value)) Fail(where, *fault);
    } else if constexpr (IsVector<T>::value) {
        if (const std::optional<std::string> fault = ListLimitFault(value.size())) Fail(where, *fault);
        for (std::size_t i = 0; i < value.size(); ++i)
            RequireWithinLimits(value[i], where.At(i));
    } else if constexpr (!std::is_same_v<T, int32_t>) { // a record; integers have no limit of their own
        std::apply(
            [&](const auto&... f) { (RequireWithinLimits(value.*(f.Member), where.Dot(f.Name)), ...); },
            ModelDescription<T>::Fields);
    }
}

} // namespace rl::binding
