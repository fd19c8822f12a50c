/*
 * Gives material values their names, so code and designer data reach the same members. Two tables
 * pair each name with a pointer to a member; the getters and setters look names up through Find,
 * and Reflect walks the same tables to declare the fields. MaterialFromModel fills the same struct
 * from an imported model's material instead.
 */
#include "engine/render/material.h"

#include "engine/core/errors.h"

#include <algorithm>
#include <array>
#include <string>

namespace rl {
namespace {

template <class T>
struct NamedValue {
    std::string_view name;
    // A pointer to member is tied to no object, so one constant table serves every material, for
    // reading and writing.
    T MaterialValues::*member;
};

constexpr std::array<NamedValue<float>, 2> kFloats{{
    {"_smoothness", &MaterialValues::smoothness},
    {"_tiling", &MaterialValues::tiling},
}};
constexpr std::array<NamedValue<Color>, 5> kColors{{
    {"_color", &MaterialValues::color},
    {"_emission", &MaterialValues::emission},
    {"_topColor", &MaterialValues::topColor},
    {"_horizonColor", &MaterialValues::horizonColor},
    {"_bottomColor", &MaterialValues::bottomColor},
}};

// The table's type fixes T, so asking for "_color" as a float throws even though a colour has that
// name. The error text is built from the table and stays complete when an entry is added.
template <class T, std::size_t N>
T MaterialValues::*Find(const std::array<NamedValue<T>, N>& table, std::string_view name, const char* kind) {
    const auto found =
        std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.name == name; });
    if (found != table.end()) return found->member;
    std::string known;
    for (const auto& entry : table)
        known += (known.empty() ? "" : ", ") + std::string(entry.name);
    throw ArgumentError("A material has no " + std::string(kind) + " property \"" + std::string(name) +
                        "\"; its " + kind + " properties are " + known + ".");
}

} // namespace

float MaterialValues::GetFloat(std::string_view name) const {
    return this->*Find(kFloats, name, "float");
}

void MaterialValues::SetFloat(std::string_view name, float value) {
    this->*Find(kFloats, name, "float") = value;
}

Color MaterialValues::GetColor(std::string_view name) const {
    return this->*Find(kColors, name, "colour");
}

void MaterialValues::SetColor(std::string_view name, Color value) {
    this->*Find(kColors, name, "colour") = value;
}

void Material::Reflect(TypeBuilder<Material>& t) {
    t.Base<Asset>()
        .Field<MaterialShader>("_shader", &Material::shader)
        .Field<Ref<Image>>("_texture", &Material::texture);
    // data() passes no length, so the names must end in a null character, as the string literals
    // in the tables do.
    for (const auto& entry : kFloats)
        t.Field<float>(entry.name.data(), entry.member);
    for (const auto& entry : kColors)
        t.Field<Color>(entry.name.data(), entry.member);
}

MaterialValues MaterialFromModel(const ModelMaterial& material) {
    MaterialValues values;
    values.color = {material.baseColor.r, material.baseColor.g, material.baseColor.b, material.baseColor.a};
    // A rough metal or plastic has a broad, dim highlight: what "smoothness" means here.
    values.smoothness = std::clamp(1.0f - material.roughness, 0.0f, 1.0f);
    values.modelImage = material.baseColorImage;
    return values;
}

} // namespace rl
