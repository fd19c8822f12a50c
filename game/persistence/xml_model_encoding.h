#pragma once
// The XML form of a described model (model_description.h), as the platform's XML serializer
// writes it: one element per field in field order; a list as an element holding one element per
// item, named after the item's type ("CarSkinData", "int"). Reading takes fields by name, leaves
// missing ones at their defaults and skips unknown elements, as that serializer does (it leaves out
// the element of a null string); anything else that is wrong, a list or a string over its limit
// included, throws SerializationError.

#include "engine/serialization/serialization_limits.h"
#include "engine/serialization/xml_document.h"
#include "game/persistence/model_description.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace rl {

namespace xml_model_detail {

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {};

template <class T>
const char* ElementName() {
    if constexpr (std::is_same_v<T, int32_t>)
        return "int";
    else if constexpr (std::is_same_v<T, std::string>)
        return "string";
    else
        return ModelDescription<T>::ClassName.data();
}

template <class T>
void Write(pugi::xml_node parent, const char* name, const T& value);

template <class T>
void WriteFields(pugi::xml_node element, const T& model) {
    std::apply([&](const auto&... field) { (Write(element, field.Name.data(), model.*field.Member), ...); },
               ModelDescription<T>::Fields);
}

template <class T>
void Write(pugi::xml_node parent, const char* name, const T& value) {
    if constexpr (std::is_same_v<T, int32_t>) {
        AppendXmlInt32(parent, name, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        AppendXmlText(parent, name, value);
    } else if constexpr (IsList<T>::value) {
        pugi::xml_node list = parent.append_child(name);
        for (const auto& item : value)
            Write(list, ElementName<typename T::value_type>(), item);
    } else {
        WriteFields(parent.append_child(name), value);
    }
}

template <class T>
void Read(pugi::xml_node element, T& value);

template <class T>
void ReadFields(pugi::xml_node element, T& model) {
    std::apply(
        [&](const auto&... field) {
            ((element.child(field.Name.data()) ? Read(element.child(field.Name.data()), model.*field.Member)
                                               : void()),
             ...);
        },
        ModelDescription<T>::Fields);
}

template <class T>
void Read(pugi::xml_node element, T& value) {
    if constexpr (std::is_same_v<T, int32_t>) {
        value = XmlInt32(element);
    } else if constexpr (std::is_same_v<T, std::string>) {
        value = XmlText(element);
    } else if constexpr (IsList<T>::value) {
        const auto items = element.children(ElementName<typename T::value_type>());
        RequireListWithinLimit(XmlElementName(element.name()),
                               static_cast<std::size_t>(std::distance(items.begin(), items.end())));
        for (pugi::xml_node item : items)
            Read(item, value.emplace_back());
    } else {
        ReadFields(element, value);
    }
}

} // namespace xml_model_detail

template <DescribedModel T>
std::string EncodeXmlModel(const T& model) {
    pugi::xml_document document;
    xml_model_detail::WriteFields(StartXmlModel(document, ModelDescription<T>::ClassName.data()), model);
    return SaveXmlModel(document);
}

template <DescribedModel T>
T DecodeXmlModel(std::string_view text) {
    pugi::xml_document document;
    T model;
    xml_model_detail::ReadFields(LoadXmlModel(document, text, ModelDescription<T>::ClassName.data()), model);
    return model;
}

} // namespace rl
