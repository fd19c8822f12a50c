/*
 * Holds the renderer's GLSL as text and assembles it into sources a compiler can take. Each body
 * leaves out its #version line, so it can't compile until ShaderSource has put the desktop or ES
 * header, and any defines, in front. MeshDefines turns a set of variant bits into those defines,
 * which the mesh fragment body tests to drop work a batch does not need. Vertex and fragment
 * bodies meet by name: an output and the input that reads it must keep the same name and type, or
 * the program fails to link. The attribute locations written in the bodies must likewise match the
 * enums in the header.
 */
#include "engine/render/gl_shaders.h"

#include <utility>

namespace rl::gl_shaders {

// Works by plain concatenation and checks nothing: a mistake in `body` or `defines` only shows
// when the driver compiles the result. The views are copied into the returned string, so they need
// not outlive the call.
std::string ShaderSource(bool gles, std::string_view body, std::string_view defines) {
    // GLSL ES has no default precision for floats in fragment shaders, nor for shadow samplers.
    const std::string_view header = gles ? "#version 300 es\n"
                                           "precision highp float;\n"
                                           "precision highp int;\n"
                                           "precision highp sampler2D;\n"
                                           "precision highp sampler2DShadow;\n"
                                         : "#version 330 core\n";
    // The order matters: GLSL wants #version ahead of everything but comments and blank space, and
    // the defines must come before the #ifdef lines in the body that test them.
    std::string source(header);
    source += defines;
    source += body;
    return source;
}

// Bits are independent and are not checked against each other. 5 (kLit and kSpecular) gives
// "#define LIT\n#define SPECULAR\n"; 0 gives an empty string, the plain unlit program. SPECULAR or
// SHADOWED without LIT compiles but changes no pixel, as the body uses both only inside its LIT
// part.
std::string MeshDefines(unsigned variant) {
    std::string defines;
    for (const auto& [bit, name] : {std::pair{kLit, "LIT"}, std::pair{kTextured, "TEXTURED"},
                                    std::pair{kSpecular, "SPECULAR"}, std::pair{kShadowed, "SHADOWED"}})
        if (variant & bit) defines += std::string("#define ") + name + "\n";
    return defines;
}

// The normal's shortcut holds while the model matrix is a rotation and a scale without shear, and
// no axis is scaled to zero, as it divides by the squares. For a stretch of 2 along x, the
// normal's x is divided by 4 and then multiplied by 2, leaving the half that the inverse asks for.
// v_shadow ends in 0 to 1 inside the sun's view, ready for a texture lookup and depth comparison.
// v_sky runs from 0.6 for a face looking down to 1.0 for one looking up.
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
uniform vec3 u_sunDirection; // the way the light goes

out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec3 v_color;
out vec3 v_emission;
out vec3 v_shadow;
out float v_depth;
out float v_facing;  // how square to the sun
out float v_sky;     // how much of the ambient light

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
    v_color = a_color.rgb;
    v_emission = a_emission.rgb;
    // The sun's view is orthographic: no division by w to come.
    v_shadow = (u_lightViewProjection * vec4(world.xyz + normal * u_shadowNormalOffset, 1.0)).xyz * 0.5 + 0.5;
    // Diffuse light varies little across a triangle of these meshes: worked out at the corners.
    v_facing = max(dot(normal, -u_sunDirection), 0.0);
    // Light from the sky above is a little brighter than from the ground below.
    v_sky = 0.8 + 0.2 * normal.y;
    gl_Position = u_viewProjection * world;
    // Depth ahead of the camera, which (unlike the distance) interpolates exactly, for the fog.
    v_depth = gl_Position.w;
}
)";

// Sunlit's fade, by numbers: at v_shadow.x 0.95 fromCentre is 0.9 and edge 0, at 0.975 edge is
// 0.5, at the border 1. Shininess goes from 4 at smoothness 0 to 1024 at 1, while the strength
// also scales with smoothness, so a rough surface gets no highlight. Emission is added after the
// lighting but before the fog, so glowing things fade with distance too. With fog starting at 50
// and u_fog.z 0.01, depth 100 is half fogged.
const std::string_view kMeshFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec3 v_color;
in vec3 v_emission;
in vec3 v_shadow;
in float v_depth;
in float v_facing;
in float v_sky;

// A software renderer shades every pixel through every branch, so what a batch does not need is
// left out of its program (LIT, TEXTURED, SPECULAR, SHADOWED) rather than branched around.
uniform sampler2D u_texture;
uniform sampler2DShadow u_shadowMap;
uniform float u_smoothness;
uniform float u_tiling;
uniform vec3 u_camera;
uniform vec3 u_sunDirection;
uniform vec3 u_sunColor;
uniform vec3 u_shadowColor;
uniform vec3 u_ambient;
uniform vec3 u_fogColor;
uniform vec3 u_fog; // on (0 or 1), start, 1 / (end - start)

out vec4 o_color;

// 1 where the sun reaches, 0 in shadow, between along the edges; 1 beyond the shadow map, fading
// to it over the map's outer tenth so that no line shows where shadows end. Past the map's far
// side a point is behind whatever the map holds there, so its depth is taken as the far side's.
float Sunlit() {
#ifdef SHADOWED
    vec2 fromCentre = abs(v_shadow.xy - 0.5) * 2.0;
    float edge = clamp(max(fromCentre.x, fromCentre.y) * 10.0 - 9.0, 0.0, 1.0);
    return mix(texture(u_shadowMap, vec3(v_shadow.xy, min(v_shadow.z, 1.0))), 1.0, edge);
#else
    return 1.0;
#endif
}

void main() {
    vec3 color = v_color;
#ifdef TEXTURED
    color *= texture(u_texture, v_uv * u_tiling).rgb;
#endif
#ifdef LIT
    float sunlit = Sunlit();
    color *= u_ambient * v_sky + u_sunColor * (v_facing * mix(u_shadowColor, vec3(1.0), sunlit));
#ifdef SPECULAR
    vec3 normal = normalize(v_normal);
    vec3 toEye = normalize(u_camera - v_world);
    float shininess = exp2(2.0 + 8.0 * u_smoothness);
    color += u_sunColor * (u_smoothness * v_facing * sunlit *
                           pow(max(dot(normal, normalize(toEye - u_sunDirection)), 0.0), shininess));
#endif
#endif
    float fog = u_fog.x * clamp((v_depth - u_fog.y) * u_fog.z, 0.0, 1.0);
    o_color = vec4(mix(color + v_emission, u_fogColor, fog), 1.0);
}
)";

// Depth alone, from the sun: the mesh vertex shader placed by the sun's view-projection, whose
// other outputs the linker drops.
const std::string_view kShadowFragment = R"(
void main() {}
)";

// The two gradient branches keep pow's base from going negative, where GLSL leaves it undefined.
// With fog on, everything at or below the horizon takes the fog colour whole, half of it is left
// at up 0.125 and none from 0.25. Writing w as z gives depth 1 after the division, so a depth
// buffer cleared to 1 needs a less-or-equal test to let the sky through; it also keeps the near
// plane from cutting the dome, which is only one unit away.
const std::string_view kSkyVertex = R"(
layout(location = 0) in vec3 a_position;

uniform mat4 u_viewProjection;
uniform vec3 u_camera;
uniform vec3 u_topColor;
uniform vec3 u_horizonColor;
uniform vec3 u_bottomColor;
uniform vec3 u_sunDirection;
uniform vec3 u_sunColor;   // black without a sun
uniform vec3 u_fogColor;
uniform vec3 u_fog;

out vec3 v_color;

// The sky is a dome around the camera whose colour is worked out at its corners: a gradient so
// smooth needs no more, and the fragments, most of the screen at times, cost next to nothing.
void main() {
    vec3 direction = normalize(a_position);
    float up = direction.y;
    // The horizon's colour reaches some way up before the top's takes over.
    vec3 color = up >= 0.0 ? mix(u_horizonColor, u_topColor, pow(up, 0.6))
                           : mix(u_horizonColor, u_bottomColor, pow(-up, 0.4));
    color += u_sunColor * (0.2 * pow(max(dot(direction, -u_sunDirection), 0.0), 8.0));
    // Fogged ground meets a hazy horizon.
    v_color = mix(color, u_fogColor, u_fog.x * (1.0 - smoothstep(0.0, 0.25, up)));
    // At the far plane whatever the distance: behind everything drawn.
    gl_Position = (u_viewProjection * vec4(u_camera + direction, 1.0)).xyww;
}
)";

// Writes the interpolated corner colour at full alpha; haze and sun glow are already in it.
const std::string_view kSkyFragment = R"(
in vec3 v_color;

out vec4 o_color;

void main() {
    o_color = vec4(v_color, 1.0);
}
)";

// Corners come from gl_VertexID, not from a buffer: 0 to 3 give (0,0), (1,0), (0,1), (1,1), the
// order of a four-vertex triangle strip. The pivot shifts the quad sideways only: at width 2 and
// pivot 0.25 it spans -0.5 to 1.5 along the camera's right, while its height stays centred.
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

// A disc is opaque up to half its radius, at half alpha at 0.75 and gone at 1, so the quad's
// corners are discarded. Fog changes the colour but not the alpha, and goes by true distance
// rather than the depth the meshes use.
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

// Turns pixels counted down from the top-left into clip space, where y points up: on a screen 800
// wide, x 200 becomes -0.5, and y 0 becomes 1. With w at 1, a_depth.x passes through undivided.
// v_pixel stays in pixels so that the fragment shader can compare it with the clip rectangle
// directly.
const std::string_view kUiVertex = R"(
layout(location = 0) in vec4 a_positionUv;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec4 a_clip;
layout(location = 3) in vec4 a_effects;
layout(location = 4) in vec4 a_depth;

uniform vec2 u_screen;

out vec2 v_pixel;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_clip;
out vec4 v_effects;

void main() {
    v_pixel = a_positionUv.xy;
    v_uv = a_positionUv.zw;
    v_color = a_color;
    v_clip = a_clip;
    v_effects = a_effects;
    gl_Position = vec4(a_positionUv.x / u_screen.x * 2.0 - 1.0, 1.0 - a_positionUv.y / u_screen.y * 2.0, a_depth.x, 1.0);
}
)";

// Greyscale comes before the shine, so the band stays white on a greyed quad. With shine position
// 0.5 and width 0.2, the middle row is brightest at u 0.5, half as bright at 0.55 and unlit from
// 0.6; the lean moves that centre to u 0.75 at v 0 and 0.25 at v 1. The 0.0001 floor keeps
// smoothstep's two edges apart at zero width, since its result is undefined when they are equal.
const std::string_view kUiFragment = R"(
in vec2 v_pixel;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_clip;
in vec4 v_effects;

uniform sampler2D u_texture;

out vec4 o_color;

void main() {
    if (v_pixel.x < v_clip.x || v_pixel.y < v_clip.y || v_pixel.x > v_clip.z || v_pixel.y > v_clip.w) discard;
    vec4 color = texture(u_texture, v_uv) * v_color;
    float luminance = dot(color.rgb, vec3(0.299, 0.587, 0.114));
    color.rgb = mix(color.rgb, vec3(luminance), v_effects.x);
    // The shine: a band leaning across the quad, brightest at its middle.
    float across = v_uv.x + (v_uv.y - 0.5) * 0.5;
    float band = 1.0 - smoothstep(0.0, max(v_effects.w * 0.5, 0.0001), abs(across - v_effects.z));
    color.rgb = mix(color.rgb, vec3(1.0), v_effects.y * band);
    if (color.a <= 0.0) discard;
    o_color = color;
}
)";

} // namespace rl::gl_shaders
