#pragma once
// Converts described models (model_description.h) to and from the generic binary object graph and
// JSON. Field types: std::string, int32_t, and std::vector of either int32_t or a described record;
// a vector is the platform's List`1, the way the platform's formatter stores it. Reading holds lists
// and strings to the limits of serialization_limits.h, which RequireWithinLimits checks on writing.

#include "engine/serialization/nrbf_value.h"
#include "engine/serialization/serialization_error.h"
#include "engine/serialization/serialization_limits.h"
#include "game/persistence/model_description.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace rl::binding {

template <class T>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {};

inline constexpr std::string_view kSystemLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// The full name of a list element type, as the list's generic argument spells it.
template <class E>
std::string QualifiedName() {
    if constexpr (std::is_same_v<E, int32_t>)
        return "System.Int32, " + std::string(kSystemLibrary);
    else
        return std::string(ModelDescription<E>::ClassName) + ", " + std::string(kGameLibrary);
}

template <class E>
std::string ListClassName() {
    return "System.Collections.Generic.List`1[[" + QualifiedName<E>() + "]]";
}

template <class T>
nrbf::MemberType TypeOf() {
    if constexpr (std::is_same_v<T, std::string>)
        return nrbf::MemberType::String();
    else if constexpr (std::is_same_v<T, int32_t>)
        return nrbf::MemberType::Of(nrbf::PrimitiveType::Int32);
    else if constexpr (IsVector<T>::value)
        return nrbf::MemberType::SystemClass(ListClassName<typename T::value_type>());
    else
        return nrbf::MemberType::Class(std::string(ModelDescription<T>::ClassName),
                                       std::string(kGameLibrary));
}

template <class T>
nrbf::Value ToValue(const T& value);
template <class T>
nrbf::ClassPtr RecordValue(const T& value, bool asDefault);

// What an unused slot of a list's backing array holds: the platform's default of the element type,
// whose strings are null.
template <class T>
nrbf::Value DefaultValue() {
    if constexpr (std::is_same_v<T, int32_t>)
        return nrbf::Primitive::Int32(0);
    else if constexpr (std::is_same_v<T, std::string> || IsVector<T>::value)
        return std::monostate{};
    else
        return RecordValue(T{}, true);
}

// A list's capacity after adding `size` items one by one: the platform grows it 0, 4, 8, 16, ...
inline std::size_t ListCapacity(std::size_t size) {
    std::size_t capacity = size == 0 ? 0 : 4;
    while (capacity < size)
        capacity *= 2;
    return capacity;
}

template <class E>
nrbf::Value ListValue(const std::vector<E>& items) {
    auto array = std::make_shared<nrbf::ArrayRecord>();
    nrbf::MemberType itemsType;
    if constexpr (std::is_same_v<E, int32_t>) {
        array->ElementType = nrbf::MemberType::Of(nrbf::PrimitiveType::Int32);
        itemsType = nrbf::MemberType::PrimitiveArray(nrbf::PrimitiveType::Int32);
    } else {
        array->ElementType = TypeOf<E>();
        itemsType = nrbf::MemberType::Class(std::string(ModelDescription<E>::ClassName) + "[]",
                                            std::string(kGameLibrary));
    }
    for (const E& item : items)
        array->Items.push_back(ToValue(item));
    array->Items.resize(ListCapacity(items.size()), DefaultValue<E>());

    auto size = nrbf::Primitive::Int32(static_cast<int32_t>(items.size()));
    auto list = std::make_shared<nrbf::ClassRecord>();
    list->Name = ListClassName<E>();
    list->Members = {{"_items", itemsType, nrbf::ArrayPtr(std::move(array))},
                     {"_size", TypeOf<int32_t>(), size},
                     // One change per item added, as for a list built by adding its items.
                     {"_version", TypeOf<int32_t>(), size}};
    return nrbf::ClassPtr(std::move(list));
}

template <class T>
nrbf::ClassPtr RecordValue(const T& value, bool asDefault) {
    using Description = ModelDescription<T>;
    auto record = std::make_shared<nrbf::ClassRecord>();
    record->Name = Description::ClassName;
    record->Library = kGameLibrary;
    record->IsValueType = Description::IsValueType;
    std::apply(
        [&](const auto&... field) {
            auto add = [&](const auto& f) {
                using F = std::remove_cvref_t<decltype(value.*(f.Member))>;
                record->Members.push_back({std::string(f.Name), TypeOf<F>(),
                                           asDefault ? DefaultValue<F>() : ToValue(value.*(f.Member))});
            };
            (add(field), ...);
        },
        Description::Fields);
    return record;
}

template <class T>
nrbf::Value ToValue(const T& value) {
    if constexpr (std::is_same_v<T, std::string>)
        return value;
    else if constexpr (std::is_same_v<T, int32_t>)
        return nrbf::Primitive::Int32(value);
    else if constexpr (IsVector<T>::value)
        return ListValue(value);
    else
        return RecordValue(value, false);
}

[[noreturn]] inline void Fail(const std::string& where, const std::string& what) {
    throw SerializationError(where + " " + what);
}

template <class T>
T FromValue(const nrbf::Value& value, const std::string& where);

// Members the model does not have are skipped, as the platform's reader skips them. A missing one is
// an error: a damaged member name would otherwise read as an empty model and be saved over the file.
template <class T>
void FieldsFromRecord(const nrbf::ClassRecord& record, T& model, const std::string& where) {
    std::apply(
        [&](const auto&... field) {
            auto read = [&](const auto& f) {
                using F = std::remove_cvref_t<decltype(model.*(f.Member))>;
                const std::string path = where + "." + std::string(f.Name);
                const nrbf::Member* member = record.Find(f.Name);
                if (!member) Fail(path, "is missing");
                model.*(f.Member) = FromValue<F>(member->Data, path);
            };
            (read(field), ...);
        },
        ModelDescription<T>::Fields);
}

template <class E>
std::vector<E> ListFromValue(const nrbf::Value& value, const std::string& where) {
    if (std::holds_alternative<std::monostate>(value)) return {};
    auto* list = std::get_if<nrbf::ClassPtr>(&value);
    if (!list) Fail(where, "must be a list");
    const nrbf::Member* items = (*list)->Find("_items");
    const nrbf::Member* size = (*list)->Find("_size");
    if (!items || !size) Fail(where, "must be a list with _items and _size");
    auto count = FromValue<int32_t>(size->Data, where + "._size");
    auto* array = std::get_if<nrbf::ArrayPtr>(&items->Data);
    std::size_t capacity = array ? (*array)->Items.size() : 0;
    if (!array && !std::holds_alternative<std::monostate>(items->Data))
        Fail(where + "._items", "must be an array");
    if (count < 0 || static_cast<std::size_t>(count) > capacity)
        Fail(where, "has size " + std::to_string(count) + " but room for " + std::to_string(capacity));
    const auto used = static_cast<std::size_t>(count);
    RequireListWithinLimit(where, used);
    std::vector<E> result;
    result.reserve(used);
    for (std::size_t i = 0; i < capacity; ++i) {
        E item = FromValue<E>((*array)->Items[i], where + "[" + std::to_string(i) + "]");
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
T FromValue(const nrbf::Value& value, const std::string& where) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (std::holds_alternative<std::monostate>(value)) return {};
        auto* text = std::get_if<std::string>(&value);
        if (!text) Fail(where, "must be a string");
        RequireTextWithinLimit(where, *text);
        return *text;
    } else if constexpr (std::is_same_v<T, int32_t>) {
        auto* primitive = std::get_if<nrbf::Primitive>(&value);
        if (!primitive || !primitive->AsInt32()) Fail(where, "must be a 32-bit integer");
        return *primitive->AsInt32();
    } else if constexpr (IsVector<T>::value) {
        return ListFromValue<typename T::value_type>(value, where);
    } else {
        auto* record = std::get_if<nrbf::ClassPtr>(&value);
        if (!record) Fail(where, "must be a '" + std::string(ModelDescription<T>::ClassName) + "' record");
        T model;
        FieldsFromRecord(**record, model, where);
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
T FromJsonValue(const nlohmann::json& json, const std::string& where) {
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
            result.push_back(
                FromJsonValue<typename T::value_type>(json[i], where + "[" + std::to_string(i) + "]"));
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
                    const std::string path = where + "." + std::string(f.Name);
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
void RequireWithinLimits(const T& value, const std::string& where) {
    if constexpr (std::is_same_v<T, std::string>) {
        RequireTextWithinLimit(where, value);
    } else if constexpr (IsVector<T>::value) {
        RequireListWithinLimit(where, value.size());
        for (std::size_t i = 0; i < value.size(); ++i)
            RequireWithinLimits(value[i], where + "[" + std::to_string(i) + "]");
    } else if constexpr (!std::is_same_v<T, int32_t>) { // a record; integers have no limit of their own
        std::apply(
            [&](const auto&... f) {
                (RequireWithinLimits(value.*(f.Member), where + "." + std::string(f.Name)), ...);
            },
            ModelDescription<T>::Fields);
    }
}

} // namespace rl::binding
