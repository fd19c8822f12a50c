#pragma once
// The light of a scene: the sun (a DirectionalLight) and the scene's render settings (a
// RenderEnvironment: ambient light, fog, sky), as components in designer data:
//
//     {"name": "Sun", "rotation": {"euler": [50, 30, 0]},
//      "components": [{"type": "DirectionalLight", "fields": {"_intensity": 1.1, "_shadowColor":
//      "#56607A"}}]}
//     {"name": "Environment", "components": [{"type": "RenderEnvironment", "fields": {
//          "_ambientColor": "#6A7080", "_sky": {"asset": "materials/sky.json"},
//          "_fog": {"Enabled": true, "Color": "#C8D8E8", "Start": 40, "End": 160}}}]}
//
// Of several enabled at once, the one enabled last is used (a level's environment over the
// start-up scene's), and the one before it again once that one goes. Every value can change at
// run time (a tween dims the sun); the next frame draws with it. Without either the renderer draws
// with the defaults below.

#include "engine/core/color.h"
#include "engine/core/type_builder.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace rl {

// What the renderer draws with where a scene has no RenderEnvironment.
inline constexpr Color kDefaultAmbientColor{0.42f, 0.45f, 0.52f, 1.0f};

// The sun: parallel light shining along its object's forward (+Z) axis.
class DirectionalLight final : public Component {
public:
    Color LightColor() const { return _color; }
    void SetLightColor(Color color) { _color = color; }
    // Scales the colour; 0 leaves only the ambient light and emission.
    float Intensity() const { return _intensity; }
    void SetIntensity(float intensity) { _intensity = intensity; }
    bool Shadows() const { return _shadows; }
    void SetShadows(bool shadows) { _shadows = shadows; }
    // What a shadowed surface gets of the sun's light, per channel: black leaves it the ambient
    // light only, a dark blue gives the cool shadows of a sunny day.
    Color ShadowColor() const { return _shadowColor; }
    void SetShadowColor(Color color) { _shadowColor = color; }
    // Metres from the camera within which things cast shadows: a shorter reach gives sharper ones.
    float ShadowDistance() const { return _shadowDistance; }
    void SetShadowDistance(float metres) { _shadowDistance = metres; }

    static void Reflect(TypeBuilder<DirectionalLight>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Color _color{1.0f, 0.96f, 0.88f, 1.0f};
    float _intensity = 1.0f;
    bool _shadows = true;
    Color _shadowColor{0.30f, 0.34f, 0.45f, 1.0f};
    float _shadowDistance = 80.0f;
};

// Linear fog: none up to Start metres from the camera, all Color from End on. Designer data and
// SetFog refuse a Start below 0 or an End not past the Start.
struct FogSettings {
    bool Enabled = false;
    rl::Color Color{0.78f, 0.86f, 0.94f, 1.0f};
    float Start = 40.0f;
    float End = 200.0f;

    friend bool operator==(const FogSettings&, const FogSettings&) = default;
};

class RenderEnvironment final : public Component {
public:
    // Light from everywhere, which shadows do not take away.
    Color AmbientColor() const { return _ambientColor; }
    void SetAmbientColor(Color color) { _ambientColor = color; }
    const FogSettings& Fog() const { return _fog; }
    // ArgumentError for fog FogProblem refuses.
    void SetFog(const FogSettings& fog);
    // Any material: a Sky one draws its gradient, any other fills the sky with its colour. Null:
    // the default sky.
    Material* Sky() const { return _sky.Get(); }
    void SetSky(Ref<Material> sky) { _sky = sky; }

    static void Reflect(TypeBuilder<RenderEnvironment>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Color _ambientColor = kDefaultAmbientColor;
    FogSettings _fog;
    Ref<Material> _sky;
};

// Designer data's reader of FogSettings; start-up only (RegisterRenderTypes).
void RegisterFogSettingsReader();

} // namespace rl
