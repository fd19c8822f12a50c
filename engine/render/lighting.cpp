/*
 * Scene lights and environments hold plain values here; enabling one hands it to SetInRenderScene
 * with true and disabling with false. Fog is the one value with a rule, and CheckFog states it
 * once: SetFog turns a problem into an exception, while the designer data reader is given the same
 * function at registration.
 */
#include "engine/render/lighting.h"

#include "engine/assets/value_reader.h"
#include "engine/core/errors.h"
#include "engine/render/render_system.h"

#include <fmt/format.h>

namespace rl {
namespace {

// Both comparisons are negated so that NaN fails them too. Start 40 with End 40 is refused,
// leaving the fade a width above zero. The check runs even when Enabled is false.
std::optional<StructProblem> CheckFog(const FogSettings& fog) {
    if (!(fog.Start >= 0.0f))
        return StructProblem{"Start",
                             "expected the metres from the camera where the fog starts, 0 or more, found " +
                                 fmt::format("{}", fog.Start)};
    if (!(fog.End > fog.Start))
        return StructProblem{"End", "expected the metres where the fog is whole, past its Start (" +
                                        fmt::format("{}), found {}", fog.Start, fog.End)};
    return std::nullopt;
}

} // namespace

void DirectionalLight::Reflect(TypeBuilder<DirectionalLight>& t) {
    t.Base<Component>()
        .Field("_color", &DirectionalLight::_color)
        .Field("_intensity", &DirectionalLight::_intensity)
        .Field("_shadows", &DirectionalLight::_shadows)
        .Field("_shadowColor", &DirectionalLight::_shadowColor)
        .Field("_shadowDistance", &DirectionalLight::_shadowDistance);
}

void DirectionalLight::OnEnable() {
    SetInRenderScene(*this, true);
}

void DirectionalLight::OnDisable() {
    SetInRenderScene(*this, false);
}

void RenderEnvironment::SetFog(const FogSettings& fog) {
    // Throws before the assignment, so refused fog leaves the previous settings in place.
    if (std::optional<StructProblem> problem = CheckFog(fog))
        throw ArgumentError("SetFog: " + problem->member + ": " + problem->message + ".");
    _fog = fog;
}

void RenderEnvironment::Reflect(TypeBuilder<RenderEnvironment>& t) {
    t.Base<Component>()
        .Field("_ambientColor", &RenderEnvironment::_ambientColor)
        .Field("_fog", &RenderEnvironment::_fog)
        .Field("_sky", &RenderEnvironment::_sky);
}

void RenderEnvironment::OnEnable() {
    SetInRenderScene(*this, true);
}

void RenderEnvironment::OnDisable() {
    SetInRenderScene(*this, false);
}

// Passing CheckFog here keeps the limits for data and code from drifting apart.
void RegisterFogSettingsReader() {
    DefineValueType<FogSettings>("FogSettings");
    AddCheckedValueStruct<FogSettings>(
        {StructMemberOf("Enabled", &FogSettings::Enabled), StructMemberOf("Color", &FogSettings::Color),
         StructMemberOf("Start", &FogSettings::Start), StructMemberOf("End", &FogSettings::End)},
        &CheckFog);
}

} // namespace rl
