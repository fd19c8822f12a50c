/*
 * Registers the rendering enums, component and asset types and custom value readers with the
 * engine's type system in a single call. Each enum is given its names and numbers before the type
 * that follows it is registered.
 */
#include "engine/render/register_render_types.h"

#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/video_texture.h"

namespace rl {

void RegisterRenderTypes() {
    DefineEnum<MaterialShader>("MaterialShader", {{"Lit", 0}, {"Unlit", 1}, {"Sky", 2}});
    DefineType<Material>("Material");
    RegisterPrimitiveMeshReader();
    RegisterFogSettingsReader();
    DefineEnum<RenderLayer>("RenderLayer", {{"World", 0}, {"Ui", 1}});
    DefineType<MeshRenderer>("MeshRenderer");
    DefineType<DirectionalLight>("DirectionalLight");
    DefineType<RenderEnvironment>("RenderEnvironment");
    RegisterVideoTimeEnum();
    DefineType<VideoTexture>("VideoTexture");
}

} // namespace rl
