#include "engine/render/gl_shaders.h"

namespace rl::gl_shaders {

std::string ShaderSource(bool gles, std::string_view body) {
    // GLSL ES has no default precision for floats in fragment shaders, nor for shadow samplers.
    const std::string_view header = gles ? "#version 300 es\n"
                                           "precision highp float;\n"
                                           "precision highp int;\n"
                                           "precision highp sampler2D;\n"
                                           "precision highp sampler2DShadow;\n"
                                         : "#version 330 core\n";
    std::string source(header);
    source += body;
    return source;
}

const std::string_view kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
layout(location = 7) in vec4 a_color;
layout(location = 8) in vec4 a_emission;

uniform mat4 u_viewProjection;
uniform mat4 u_lightViewProjection;
// Metres the shadow lookup moves out along the normal, so a lit face does not shadow itself.
uniform float u_shadowNormalOffset;

out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_emission;
out vec4 v_shadow;

void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 world = model * vec4(a_position, 1.0);
    mat3 linear = mat3(model);
    // A normal follows a stretch by its inverse: divided by each axis's squared scale, then turned
    // and scaled with the rest, it comes out as the inverse transpose would give it.
    vec3 squaredScale = vec3(dot(linear[0], linear[0]), dot(linear[1], linear[1]), dot(linear[2], linear[2]));
    vec3 normal = normalize(linear * (a_normal / squaredScale));
    v_world = world.xyz;
    v_normal = normal;
    v_uv = a_uv;
    v_color = a_color;
    v_emission = a_emission.rgb;
    v_shadow = u_lightViewProjection * vec4(world.xyz + normal * u_shadowNormalOffset, 1.0);
    gl_Position = u_viewProjection * world;
}
)";

const std::string_view kMeshFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_emission;
in vec4 v_shadow;

uniform sampler2D u_texture;
uniform sampler2DShadow u_shadowMap;
uniform float u_lit;       // 0: the unlit shader
uniform float u_shadows;   // 1 when the shadow map holds this frame's sun
uniform float u_smoothness;
uniform float u_tiling;
uniform vec3 u_camera;
uniform vec3 u_sunDirection; // the way the light goes
uniform vec3 u_sunColor;
uniform vec3 u_shadowColor;
uniform vec3 u_ambient;
uniform vec3 u_fogColor;
uniform vec3 u_fog; // on (0 or 1), start, 1 / (end - start)

out vec4 o_color;

// 1 where the sun reaches, 0 in shadow, between along the edges; 1 beyond the shadow map, fading
// to it over the map's outer tenth so that no line shows where shadows end.
float Sunlit() {
    if (u_shadows < 0.5) return 1.0;
    vec3 at = v_shadow.xyz / v_shadow.w * 0.5 + 0.5;
    vec2 fromCentre = abs(at.xy - 0.5) * 2.0;
    float edge = smoothstep(0.9, 1.0, max(fromCentre.x, fromCentre.y));
    if (edge >= 1.0 || at.z >= 1.0) return 1.0;
    return mix(texture(u_shadowMap, at), 1.0, edge);
}

void main() {
    vec4 albedo = v_color * texture(u_texture, v_uv * u_tiling);
    vec3 color = albedo.rgb;
    if (u_lit > 0.5) {
        vec3 normal = normalize(v_normal);
        vec3 toSun = -u_sunDirection;
        float facing = max(dot(normal, toSun), 0.0);
        float sunlit = Sunlit();
        vec3 sun = u_sunColor * facing * mix(u_shadowColor, vec3(1.0), sunlit);
        // Light from the sky above is a little brighter than from the ground below.
        vec3 ambient = u_ambient * (0.8 + 0.2 * normal.y);
        vec3 toEye = normalize(u_camera - v_world);
        float shininess = exp2(2.0 + 8.0 * u_smoothness);
        float highlight = u_smoothness * pow(max(dot(normal, normalize(toSun + toEye)), 0.0), shininess);
        color = albedo.rgb * (ambient + sun) + u_sunColor * (highlight * facing * sunlit);
    }
    color += v_emission;
    float fog = u_fog.x * clamp((distance(u_camera, v_world) - u_fog.y) * u_fog.z, 0.0, 1.0);
    o_color = vec4(mix(color, u_fogColor, fog), 1.0);
}
)";

const std::string_view kShadowVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;

uniform mat4 u_lightViewProjection;

void main() {
    gl_Position = u_lightViewProjection * mat4(a_model0, a_model1, a_model2, a_model3) * vec4(a_position, 1.0);
}
)";

const std::string_view kShadowFragment = R"(
void main() {}
)";

const std::string_view kSkyVertex = R"(
uniform mat4 u_inverseViewProjection;
uniform vec3 u_camera;

out vec3 v_direction;

void main() {
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 far = u_inverseViewProjection * vec4(corner, 1.0, 1.0);
    v_direction = far.xyz / far.w - u_camera;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

const std::string_view kSkyFragment = R"(
in vec3 v_direction;

uniform vec3 u_topColor;
uniform vec3 u_horizonColor;
uniform vec3 u_bottomColor;
uniform vec3 u_sunDirection;
uniform vec3 u_sunColor;   // black without a sun
uniform vec3 u_fogColor;
uniform vec3 u_fog;

out vec4 o_color;

void main() {
    vec3 direction = normalize(v_direction);
    float up = direction.y;
    // The horizon's colour reaches some way up before the top's takes over.
    vec3 color = up >= 0.0 ? mix(u_horizonColor, u_topColor, pow(up, 0.6))
                           : mix(u_horizonColor, u_bottomColor, pow(-up, 0.4));
    float towardsSun = max(dot(direction, -u_sunDirection), 0.0);
    color += u_sunColor * (0.15 * pow(towardsSun, 16.0) + 1.5 * smoothstep(0.9993, 0.9996, towardsSun));
    // Fogged ground meets a hazy horizon.
    color = mix(color, u_fogColor, u_fog.x * (1.0 - smoothstep(0.0, 0.25, up)));
    o_color = vec4(color, 1.0);
}
)";

const std::string_view kBillboardVertex = R"(
layout(location = 0) in vec4 a_centre;
layout(location = 1) in vec4 a_size;
layout(location = 2) in vec4 a_color;

uniform mat4 u_viewProjection;
uniform vec3 u_cameraRight;
uniform vec3 u_cameraUp;

out vec2 v_corner;
out vec4 v_color;
out float v_rectangle;
out vec3 v_world;

void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vec3 world = a_centre.xyz + u_cameraRight * ((corner.x - a_centre.w) * a_size.x)
                              + u_cameraUp * ((corner.y - 0.5) * a_size.y);
    v_corner = corner * 2.0 - 1.0;
    v_color = a_color;
    v_rectangle = a_size.z;
    v_world = world;
    gl_Position = u_viewProjection * vec4(world, 1.0);
}
)";

const std::string_view kBillboardFragment = R"(
in vec2 v_corner;
in vec4 v_color;
in float v_rectangle;
in vec3 v_world;

uniform vec3 u_camera;
uniform vec3 u_fogColor;
uniform vec3 u_fog;

out vec4 o_color;

void main() {
    float alpha = v_color.a;
    if (v_rectangle < 0.5) alpha *= 1.0 - smoothstep(0.5, 1.0, length(v_corner));
    if (alpha <= 0.0) discard;
    float fog = u_fog.x * clamp((distance(u_camera, v_world) - u_fog.y) * u_fog.z, 0.0, 1.0);
    o_color = vec4(mix(v_color.rgb, u_fogColor, fog), alpha);
}
)";

} // namespace rl::gl_shaders
