#pragma once
// Materials: how a surface looks. A Material is a designer asset shared by every renderer that
// names it; a renderer that changes one of its materials at run time changes its own copy of it
// (MeshRenderer::MaterialAt), so one trap turning red never tints the others.
//
//     {"asset": "Material", "fields": {"_shader": "Lit", "_color": "#D04020", "_smoothness": 0.6,
//                                      "_texture": {"asset": "textures/stripes.png"}, "_tiling": 4}}
//
// Game code reaches the values by name as well (SetFloat("_smoothness", 0.8f), SetColor("_color",
// red)), which is how a tween animates one: the names are the designer fields'.

#include "engine/assets/import/imported_assets.h"
#include "engine/core/color.h"
#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/asset.h"
#include "platform/render.h"

#include <cstdint>
#include <string_view>

namespace rl {

enum class MaterialShader : uint8_t {
    Lit,   // lit by the sun and the ambient light, shadowed, fogged
    Unlit, // its colour as it is (signs, glowing pickups), fogged
    Sky,   // only as the environment's sky: a gradient from the bottom colour through the horizon's to the
           // top's
};

struct MaterialValues {
    MaterialShader shader = MaterialShader::Lit;
    Color color;                            // "_color": times the texture's colour
    Color emission{0.0f, 0.0f, 0.0f, 1.0f}; // "_emission": light of its own, added to the lit colour (rgb)
    Ref<Image> texture;                     // "_texture": none is plain white
    float smoothness = 0.2f;                // "_smoothness": 0 matte to 1 a tight, bright highlight
    float tiling = 1.0f;                    // "_tiling": texture repeats per unit of texture coordinates
    // The sky's gradient.
    Color topColor{0.22f, 0.45f, 0.86f, 1.0f};     // "_topColor"
    Color horizonColor{0.78f, 0.86f, 0.94f, 1.0f}; // "_horizonColor"
    Color bottomColor{0.42f, 0.44f, 0.40f, 1.0f};  // "_bottomColor"
    // A material made from a glTF file's: its base colour image in the drawn model, used when there
    // is no `texture`; -1 for none. Not designer data.
    int modelImage = -1;
    // A texture code fills (IRenderer::CreateTexture: a video's picture), shown in place of
    // `texture` while it lives. Not designer data.
    TextureHandle texturePixels;

    // By designer field name; ArgumentError naming the known ones for any other name.
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, Color value);
};

class Material final : public Asset, public MaterialValues {
public:
    const MaterialValues& Values() const { return *this; }

    static void Reflect(TypeBuilder<Material>& t);
};

// The look of a glTF file's material, for a model drawn without a material of the designer's.
MaterialValues MaterialFromModel(const ModelMaterial& material);

} // namespace rl
