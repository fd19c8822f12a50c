#include "engine/render/gl_renderer.h"

#include "engine/core/log.h"
#include "engine/render/camera_projection.h"
#include "engine/render/culling.h"
#include "engine/render/gl_shaders.h"
#include "engine/scene/world.h"
#include "engine/window/window_system.h"

#include <epoxy/gl.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <new>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace rl {
namespace {

namespace shaders = gl_shaders;

// Metres of casters the shadow map takes in beyond its sphere around the view, towards the sun
// (a tall tower just outside the view still shadows the track in it).
constexpr float kCasterMargin = 60.0f;

// A shader's or program's log, as the driver wrote it.
template <class GetParameter, class GetLog>
std::string InfoLog(GLuint object, GetParameter getParameter, GetLog getLog) {
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    getLog(object, length, nullptr, log.data());
    return log.c_str();
}

GLuint Compile(GLenum stage, const std::string& source, const char* name) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    const std::string log = InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    throw std::runtime_error(std::string("the ") + name +
                             (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                             " shader does not compile: " + log);
}

GLuint Link(bool gles, const char* name, std::string_view vertex, std::string_view fragment,
            const std::string& defines) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, shaders::ShaderSource(gles, vertex, defines), name);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, shaders::ShaderSource(gles, fragment, defines), name);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Detached, the shaders go with their compiled code: a program keeps only what it linked
    // (about 0.4 MB a program on Mesa).
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    const std::string log = InfoLog(program, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(program);
    throw std::runtime_error(std::string("the ") + name + " shaders do not link: " + log);
}

// A program and where its uniforms are, by name, looked up once.
class Program {
public:
    Program() = default;
    Program(bool gles, const char* name, std::string_view vertex, std::string_view fragment,
            const std::string& defines = {})
        : _id(Link(gles, name, vertex, fragment, defines)) {}
    Program(Program&& other) noexcept
        : _id(std::exchange(other._id, 0))
        , _locations(std::move(other._locations)) {}
    Program& operator=(Program&& other) noexcept {
        std::swap(_id, other._id);
        std::swap(_locations, other._locations);
        return *this;
    }
    explicit operator bool() const { return _id != 0; }
    ~Program() {
        if (_id) glDeleteProgram(_id);
    }
    // Its context has gone, and the program with it.
    void Forget() { _id = 0; }

    void Use() const { glUseProgram(_id); }
    GLint At(const char* name) {
        const auto found = _locations.find(name);
        if (found != _locations.end()) return found->second;
        return _locations[name] = glGetUniformLocation(_id, name);
    }
    void Set(const char* name, float value) { glUniform1f(At(name), value); }
    void Set(const char* name, int value) { glUniform1i(At(name), value); }
    void Set(const char* name, const glm::vec2& value) { glUniform2fv(At(name), 1, glm::value_ptr(value)); }
    void Set(const char* name, const glm::vec3& value) { glUniform3fv(At(name), 1, glm::value_ptr(value)); }
    void Set(const char* name, const glm::mat4& value) {
        glUniformMatrix4fv(At(name), 1, GL_FALSE, glm::value_ptr(value));
    }

private:
    GLuint _id = 0;
    std::unordered_map<std::string, GLint> _locations;
};

using CreatedMeshLookup = std::function<const MeshData*(MeshHandle)>;

struct GpuMesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;
    BoundingSphere bounds; // in the mesh's frame
};

// A batch's instances that one pass draws, in the frame's instance buffer.
struct InstanceRange {
    std::size_t first = 0;
    std::size_t count = 0;
};

void DeleteMesh(GpuMesh& mesh) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vertices);
    glDeleteBuffers(1, &mesh.indices);
}

// `mirrorX` takes a glTF file's right-handed frame to the engine's left-handed one; `instanceBuffer`
// holds the instances a mesh drawn in batches is drawn at, 0 for one drawn alone.
GpuMesh Upload(std::span<const ModelVertex> source, std::span<const uint32_t> indices, bool mirrorX,
               GLuint instanceBuffer) {
    std::vector<ModelVertex> vertices(source.begin(), source.end());
    if (mirrorX)
        for (ModelVertex& vertex : vertices) {
            vertex.position.x = -vertex.position.x;
            vertex.normal.x = -vertex.normal.x;
        }
    GpuMesh mesh;
    mesh.indexCount = static_cast<GLsizei>(indices.size());
    mesh.bounds = BoundsOf(vertices);
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ModelVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    const auto attribute = [](GLuint location, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(ModelVertex),
                              reinterpret_cast<const void*>(offset));
    };
    attribute(shaders::kPosition, 3, offsetof(ModelVertex, position));
    attribute(shaders::kNormal, 3, offsetof(ModelVertex, normal));
    attribute(shaders::kUv, 2, offsetof(ModelVertex, uv));
    glGenBuffers(1, &mesh.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    // The instance inputs step once per instance; where they start is set for each batch. A mesh
    // drawn alone (the sky's) has none.
    if (instanceBuffer != 0) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        for (GLuint location = shaders::kModel; location <= shaders::kEmission; ++location) {
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        }
    }
    glBindVertexArray(0);
    return mesh;
}

// Made when `texture` is 0; left bound.
GLuint UploadPixels(const ImageData& image, GLuint texture = 0) {
    if (!texture) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    return texture;
}

GLuint UploadTexture(const ImageData& image) {
    const GLuint texture = UploadPixels(image);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return texture;
}

// A texture code fills, as the GPU has it: made with its first pixels, filled again (the same size)
// or made anew (another size) only when they change.
struct FilledGpuTexture {
    GLuint id = 0;
    int width = 0;
    int height = 0;
    uint64_t version = 0;
};

uint64_t KeyOf(TextureHandle texture) {
    return uint64_t(texture.index) << 32 | texture.generation;
}

// A UI picture: drawn at about its size, never repeated, so no mipmaps and its edges clamped.
void SampleAsUiPicture() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GLuint UploadUiTexture(const ImageData& image, GLuint texture = 0) {
    texture = UploadPixels(image, texture);
    SampleAsUiPicture();
    return texture;
}

// A coverage image as white with the coverage as alpha, as a UI picture of four channels would be,
// so that the UI program samples both alike; its pixels go with the upload.
GLuint UploadUiCoverage(CoverageImage& image, GLuint texture = 0) {
    if (!texture) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Pixels already taken (by another renderer of the same atlas) leave it blank, never read past.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, image.width, image.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 image.pixels.empty() ? nullptr : image.pixels.data());
    image.pixels = {};
    for (const GLenum channel : {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B})
        glTexParameteri(GL_TEXTURE_2D, channel, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    SampleAsUiPicture();
    return texture;
}

struct TextureKey {
    ObjectId owner;
    int index = -1;
    friend bool operator==(const TextureKey&, const TextureKey&) = default;
};

struct TextureKeyHash {
    std::size_t operator()(const TextureKey& key) const {
        return std::hash<uint64_t>{}(uint64_t(key.owner.index) << 32 | key.owner.generation) ^
               std::hash<int>{}(key.index);
    }
};

// One corner of a UI quad, as the UI program reads it.
struct UiVertex {
    glm::vec4 positionUv;
    glm::vec4 color;
    glm::vec4 clip;
    glm::vec4 effects;
    glm::vec4 depth; // x: the depth buffer's value
};

// The depth buffer's value (-1 near to 1 far) of a point `metres` in front of the camera, as the
// 3D pass's projection makes it; screen-space quads (0 metres) lie on the near plane.
float DepthValue(float metres, const CameraView& view) {
    if (!(metres > 0.0f)) return -1.0f;
    const float n = view.nearPlane, f = view.farPlane;
    return std::clamp((f + n) / (f - n) - 2.0f * f * n / ((f - n) * metres), -1.0f, 1.0f);
}

// A UI texture on the GPU, and the revision of its picture it holds.
struct GpuUiTexture {
    GLuint texture = 0;
    uint64_t revision = 0;
};

// A UI model view's picture: a colour texture the UI samples, with a depth buffer for the pass.
struct ModelTarget {
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
};

void DeleteModelTarget(ModelTarget& target) {
    glDeleteFramebuffers(1, &target.framebuffer);
    glDeleteTextures(1, &target.color);
    glDeleteRenderbuffers(1, &target.depth);
    target = {};
}

// Made anew when the size changes (a cell resized with the window); 0 for a framebuffer this GPU
// cannot draw into.
GLuint ModelFramebuffer(ModelTarget& target, int width, int height) {
    if (target.framebuffer && target.width == width && target.height == height) return target.framebuffer;
    DeleteModelTarget(target);
    target.width = width;
    target.height = height;
    target.color = UploadUiTexture(ImageData{width, height, {}});
    glGenRenderbuffers(1, &target.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) DeleteModelTarget(target);
    return target.framebuffer;
}

// The GPU side of a billboard.
struct BillboardInstance {
    glm::vec4 centre; // xyz, pivot across
    glm::vec4 size;   // width, height, 1 for a rectangle
    glm::vec4 color;
};

glm::vec3 Forward(const Quat& q) {
    const Vec3 v = Rotate(q, {0.0f, 0.0f, 1.0f});
    return {v.x, v.y, v.z};
}

glm::vec3 Axis(const Quat& q, Vec3 axis) {
    const Vec3 v = Rotate(q, axis);
    return {v.x, v.y, v.z};
}

glm::vec3 ToGlm(const Vec3& v) {
    return {v.x, v.y, v.z};
}

glm::vec3 FogUniform(const FogSettings& fog) {
    return {fog.Enabled ? 1.0f : 0.0f, fog.Start, 1.0f / std::max(fog.End - fog.Start, 1e-3f)};
}

glm::vec3 Rgb(const Color& color) {
    return {color.r, color.g, color.b};
}

// The sun's view of the shadowed part of the world: a sphere of half the shadow distance across,
// just ahead of the camera, moved only in whole texels so that shadow edges do not crawl as the
// camera moves.
glm::mat4 LightViewProjection(const SunLight& sun, const CameraView& camera, int mapSize) {
    const float radius = sun.shadowDistance * 0.5f;
    const glm::vec3 centre = ToGlm(camera.pose.position) + Forward(camera.pose.rotation) * radius;
    const glm::vec3 up = std::abs(sun.direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 view = glm::lookAtLH(centre - sun.direction * (radius + kCasterMargin), centre, up);
    const float texel = 2.0f * radius / static_cast<float>(mapSize);
    const glm::vec4 onMap = view * glm::vec4(centre, 1.0f);
    const glm::vec2 snapped = glm::round(glm::vec2(onMap) / texel) * texel;
    view = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(onMap), 0.0f)) * view;
    return glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, 2.0f * (radius + kCasterMargin)) * view;
}

} // namespace

struct GlRenderer::Gl {
    bool gles = false;
    int shadowMapSize = 0;
    std::array<Program, shaders::kMeshVariants> mesh;      // by MeshVariant bits; empty until first drawn
    std::array<bool, shaders::kMeshVariants> meshBroken{}; // did not link (said once)
    Program shadow, sky, billboard, ui;
    GLuint instanceBuffer = 0;
    GLuint uiBuffer = 0;
    GLuint uiVao = 0;
    GLuint uiWhite = 0;    // what a quad of plain colour samples
    bool uiBroken = false; // its program did not compile: said once, and no UI is drawn
    // By the ImageData or CoverageImage they were made of.
    std::unordered_map<const void*, std::pair<ObjectId, GpuUiTexture>> uiTextures;
    std::vector<const UiQuad*> uiShown; // this frame's quads that change a pixel
    std::vector<UiVertex> uiVertices;
    GLuint billboardBuffer = 0;
    GLuint billboardVao = 0;
    GpuMesh skyDome;
    GLuint shadowMap = 0;
    GLuint shadowFramebuffer = 0;
    // The smaller picture of a render scale below 1.
    GLuint sceneFramebuffer = 0;
    GLuint sceneColor = 0;
    GLuint sceneDepth = 0;
    WindowSize sceneSize;

    // The pictures of the UI's model views, by KeyOf their texture's handle.
    std::unordered_map<uint64_t, ModelTarget> modelTargets;
    GLuint uiClear = 0; // what a quad samples whose model view has no picture

    std::unordered_map<MeshSource, GpuMesh, MeshSourceHash> meshes;
    std::unordered_map<TextureKey, GLuint, TextureKeyHash> textures;
    std::unordered_map<uint64_t, FilledGpuTexture> filledTextures; // by KeyOf their handle
    GLuint white = 0;                                              // for a filled texture without pixels
    std::vector<DrawInstance> instances; // this frame's that may be seen, batch after batch
    std::vector<InstanceRange> seen;     // each batch's in the view, in full
    std::vector<InstanceRange> seenFar;  // and small enough there to draw coarsely
    std::vector<InstanceRange> casting;  // and in the sun's, coarsely where there is a coarse mesh
    std::vector<BillboardInstance> billboards;
    std::vector<std::pair<float, std::size_t>> billboardOrder;
    std::vector<std::pair<float, std::size_t>> order; // of the batches, nearest first
    std::vector<GpuMesh*> batchMeshes;  // this frame's batches' meshes; null for one that has gone
    std::vector<GpuMesh*> coarseMeshes; // and their coarse ones (the same for all but round primitives)
    std::size_t drawCalls = 0;
    std::size_t filledUploads = 0;
    bool linkedThisFrame = false;    // a program was linked: the compiler may let go at the frame's end
    bool canReleaseCompiler = false; // glReleaseShaderCompiler exists (OpenGL 4.1, ES 2.0 or the extension)

    // The context has gone with everything made in it: nothing is left to delete.
    bool contextGone = false;

    ~Gl() {
        if (contextGone) {
            for (Program& program : mesh)
                program.Forget();
            for (Program* program : {&shadow, &sky, &billboard, &ui})
                program->Forget();
            return;
        }
        for (auto& [source, gpu] : meshes)
            DeleteMesh(gpu);
        for (auto& [key, texture] : textures)
            glDeleteTextures(1, &texture);
        for (auto& [key, texture] : filledTextures)
            glDeleteTextures(1, &texture.id);
        glDeleteTextures(1, &white);
        for (auto& [image, texture] : uiTextures)
            glDeleteTextures(1, &texture.second.texture);
        glDeleteTextures(1, &uiWhite);
        glDeleteTextures(1, &uiClear);
        for (auto& [key, picture] : modelTargets)
            DeleteModelTarget(picture);
        glDeleteVertexArrays(1, &uiVao);
        glDeleteBuffers(1, &uiBuffer);
        DropSceneFramebuffer();
        glDeleteFramebuffers(1, &shadowFramebuffer);
        glDeleteTextures(1, &shadowMap);
        glDeleteVertexArrays(1, &billboardVao);
        DeleteMesh(skyDome);
        glDeleteBuffers(1, &billboardBuffer);
        glDeleteBuffers(1, &instanceBuffer);
    }

    void DropSceneFramebuffer() {
        glDeleteFramebuffers(1, &sceneFramebuffer);
        glDeleteRenderbuffers(1, &sceneColor);
        glDeleteRenderbuffers(1, &sceneDepth);
        sceneFramebuffer = sceneColor = sceneDepth = 0;
        sceneSize = {};
    }

    void MakeShadowMap() {
        glGenTextures(1, &shadowMap);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowMapSize, shadowMapSize, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
        // Compared in the lookup, and filtered: four texels' verdicts blended, softening the edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("the shadow map cannot be drawn into on this GPU");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // The framebuffer the 3D pass draws into: the window's at full scale, else a smaller one.
    GLuint SceneTarget(WindowSize drawable, WindowSize size) {
        if (size == drawable) {
            if (sceneFramebuffer) DropSceneFramebuffer();
            return 0;
        }
        if (size == sceneSize) return sceneFramebuffer;
        DropSceneFramebuffer();
        glGenRenderbuffers(1, &sceneColor);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.width, size.height);
        glGenRenderbuffers(1, &sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.width, size.height);
        glGenFramebuffers(1, &sceneFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        sceneSize = size;
        return sceneFramebuffer;
    }

    GpuMesh* MeshFor(const MeshSource& source, const CreatedMeshLookup& created) {
        if (const auto found = meshes.find(source); found != meshes.end()) return &found->second;
        GpuMesh made;
        switch (source.kind) {
        case MeshSource::Kind::Primitive: {
            const MeshData data = GeneratePrimitive(source.primitive, source.shapeSize, source.detail);
            made = Upload(data.vertices, data.indices, false, instanceBuffer);
            break;
        }
        case MeshSource::Kind::Model:
            if (!source.modelMesh) return nullptr;
            made = Upload(source.modelMesh->vertices, source.modelMesh->indices, true, instanceBuffer);
            break;
        case MeshSource::Kind::Created: {
            const MeshData* data = created(source.created);
            if (!data) return nullptr;
            made = Upload(data->vertices, data->indices, false, instanceBuffer);
            break;
        }
        }
        return &meshes.emplace(source, made).first->second;
    }

    // Only for a source with an image: an untextured batch's program samples none.
    GLuint UiTextureFor(const UiTexture& source) {
        if (!source.rendered.IsNull()) {
            const auto found = modelTargets.find(KeyOf(source.rendered));
            return found != modelTargets.end() && found->second.color ? found->second.color : uiClear;
        }
        if (!source.image && !source.coverage) return uiWhite;
        auto& [owner, gpu] =
            uiTextures[source.coverage ? static_cast<const void*>(source.coverage) : source.image];
        if (gpu.texture && owner == source.owner && gpu.revision == source.revision) return gpu.texture;
        owner = source.owner;
        gpu.revision = source.revision;
        gpu.texture = source.coverage ? UploadUiCoverage(*source.coverage, gpu.texture)
                                      : UploadUiTexture(*source.image, gpu.texture);
        return gpu.texture;
    }

    GLuint TextureFor(const TextureSource& source) {
        const TextureKey key{source.owner, source.index};
        if (const auto found = textures.find(key); found != textures.end()) return found->second;
        return textures[key] = UploadTexture(*source.image);
    }

    // The GPU's copy of a texture code fills, brought up to its pixels' version: a video's picture
    // goes up once per frame of the clip, however many frames the game draws it in.
    GLuint FilledTextureFor(TextureHandle handle, const RenderSystem::FilledTexture* filled) {
        if (!filled || filled->version == 0) return white;
        FilledGpuTexture& gpu = filledTextures[KeyOf(handle)];
        if (gpu.id != 0 && gpu.version == filled->version) return gpu.id;
        const ImageData& pixels = filled->pixels;
        if (gpu.id == 0) {
            glGenTextures(1, &gpu.id);
            glBindTexture(GL_TEXTURE_2D, gpu.id);
            // No mipmaps: making them for each new picture would cost more than the picture.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glBindTexture(GL_TEXTURE_2D, gpu.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (gpu.width == pixels.width && gpu.height == pixels.height) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pixels.width, pixels.height, GL_RGBA, GL_UNSIGNED_BYTE,
                            pixels.rgba.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, pixels.rgba.data());
            gpu.width = pixels.width;
            gpu.height = pixels.height;
        }
        gpu.version = filled->version;
        ++filledUploads;
        return gpu.id;
    }

    // The mesh program of `variant`, linked when first asked for: a scene needs few of the
    // variants, and on a software renderer each linked program holds most of a megabyte. Throws
    // when it does not link.
    Program& MeshProgram(unsigned variant) {
        Program& program = mesh[variant];
        if (program) return program;
        program = Program(gles, "mesh", shaders::kMeshVertex, shaders::kMeshFragment,
                          shaders::MeshDefines(variant));
        linkedThisFrame = true;
        program.Use();
        program.Set("u_texture", 0);
        program.Set("u_shadowMap", 1);
        return program;
    }
    // The same while drawing: null for a variant that does not link, said once; its batches are
    // left out.
    Program* MeshProgram(unsigned variant, std::nothrow_t) {
        if (meshBroken[variant]) return nullptr;
        try {
            return &MeshProgram(variant);
        } catch (const std::exception& e) {
            meshBroken[variant] = true;
            log::Error(nullptr, "Some objects cannot be drawn: {}", e.what());
            return nullptr;
        }
    }

    // Points the mesh's instance inputs at the batch's instances.
    void PointInstances(std::size_t first) const {
        const auto base = first * sizeof(DrawInstance);
        for (GLuint column = 0; column < 4; ++column)
            glVertexAttribPointer(shaders::kModel + column, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                                  reinterpret_cast<const void*>(base + offsetof(DrawInstance, model) +
                                                                column * sizeof(glm::vec4)));
        glVertexAttribPointer(shaders::kColor, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                              reinterpret_cast<const void*>(base + offsetof(DrawInstance, color)));
        glVertexAttribPointer(shaders::kEmission, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                              reinterpret_cast<const void*>(base + offsetof(DrawInstance, emission)));
    }

    void Draw(const InstanceRange& range, const GpuMesh& gpu) {
        if (range.count == 0) return;
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        PointInstances(range.first);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(range.count));
        ++drawCalls;
    }

    // The batch's instances that `keep` keeps, added to the frame's.
    template <class Keep>
    InstanceRange Gather(const DrawBatch& batch, const GpuMesh& gpu, Keep keep) {
        InstanceRange range{instances.size(), 0};
        for (const DrawInstance& instance : batch.instances)
            if (keep(Transformed(gpu.bounds, instance.model))) instances.push_back(instance);
        range.count = instances.size() - range.first;
        return range;
    }
};

std::unique_ptr<GlRenderer> GlRenderer::Create(WindowSystem& window, const GlRendererOptions& options,
                                               std::string& error) {
    try {
        auto gl = std::make_unique<Gl>();
        gl->gles = window.IsGles();
        gl->canReleaseCompiler =
            gl->gles || epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility");
        gl->shadowMapSize = std::clamp(options.shadowMapSize, 256, 4096);
        // The one most of a sunny scene is drawn with, so that a driver that cannot compile the
        // mesh shaders says so here; the others when first needed.
        gl->MeshProgram(shaders::kLit | shaders::kShadowed);
        gl->shadow = Program(gl->gles, "shadow", shaders::kMeshVertex, shaders::kShadowFragment);
        gl->sky = Program(gl->gles, "sky", shaders::kSkyVertex, shaders::kSkyFragment);
        gl->billboard =
            Program(gl->gles, "billboard", shaders::kBillboardVertex, shaders::kBillboardFragment);
        glGenBuffers(1, &gl->instanceBuffer);
        const MeshData dome = GeneratePrimitive(PrimitiveKind::Sphere, glm::vec3(2.0f));
        gl->skyDome = Upload(dome.vertices, dome.indices, false, 0);
        glGenBuffers(1, &gl->billboardBuffer);
        glGenVertexArrays(1, &gl->billboardVao);
        glBindVertexArray(gl->billboardVao);
        glBindBuffer(GL_ARRAY_BUFFER, gl->billboardBuffer);
        // A vec4 input of the bound buffer, per vertex (divisor 0) or per instance (1).
        const auto vec4Attribute = [](GLuint location, std::size_t stride, std::size_t offset,
                                      GLuint divisor) {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                                  reinterpret_cast<const void*>(offset));
            glVertexAttribDivisor(location, divisor);
        };
        for (const auto& [location, offset] :
             {std::pair{shaders::kBillboardCentre, offsetof(BillboardInstance, centre)},
              std::pair{shaders::kBillboardSize, offsetof(BillboardInstance, size)},
              std::pair{shaders::kBillboardColor, offsetof(BillboardInstance, color)}})
            vec4Attribute(location, sizeof(BillboardInstance), offset, 1);
        glBindVertexArray(0);
        glGenBuffers(1, &gl->uiBuffer);
        glGenVertexArrays(1, &gl->uiVao);
        glBindVertexArray(gl->uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, gl->uiBuffer);
        for (const auto& [location, offset] :
             {std::pair{shaders::kUiPositionUv, offsetof(UiVertex, positionUv)},
              std::pair{shaders::kUiColor, offsetof(UiVertex, color)},
              std::pair{shaders::kUiClip, offsetof(UiVertex, clip)},
              std::pair{shaders::kUiEffects, offsetof(UiVertex, effects)},
              std::pair{shaders::kUiDepth, offsetof(UiVertex, depth)}})
            vec4Attribute(location, sizeof(UiVertex), offset, 0);
        glBindVertexArray(0);
        gl->uiWhite = UploadUiTexture(ImageData{1, 1, {255, 255, 255, 255}});
        gl->uiClear = UploadUiTexture(ImageData{1, 1, {0, 0, 0, 0}});
        gl->MakeShadowMap();
        gl->white = UploadTexture({1, 1, {255, 255, 255, 255}});
        auto renderer = std::unique_ptr<GlRenderer>(new GlRenderer(window, std::move(gl)));
        const auto text = [](GLenum name) {
            const auto* value = reinterpret_cast<const char*>(glGetString(name));
            return std::string(value ? value : "?");
        };
        renderer->_description = text(GL_VERSION) + " (" + text(GL_RENDERER) + ")";
        return renderer;
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

GlRenderer::GlRenderer(WindowSystem& window, std::unique_ptr<Gl> gl)
    : _window(window)
    , _gl(std::move(gl)) {}

GlRenderer::~GlRenderer() {
    // GL objects go while their context is current: without it, there is nothing left to free.
    _gl->contextGone = _lost || !_window.EnsureContext();
}

Viewport GlRenderer::ScreenViewport() const {
    const WindowSize size = _window.Size();
    return {static_cast<float>(size.width), static_cast<float>(size.height)};
}

void GlRenderer::Lose(World& world, const std::string& why) {
    if (_lost) return;
    _lost = true;
    log::Error(nullptr, "The OpenGL context is lost ({}); Ridgeline cannot draw and stops.", why);
    world.Quit(1);
}

void GlRenderer::OnFrameStart(World& world) {
    if (_lost) return;
    if (!_window.EnsureContext()) return Lose(world, "the window cannot make it current");
    // Only a context made with reset notification can say it was reset; Mesa's say so even without.
    const bool canTell =
        epoxy_gl_version() >= (_gl->gles ? 32 : 45) || epoxy_has_gl_extension("GL_KHR_robustness");
    if (canTell) {
        const GLenum status = glGetGraphicsResetStatus();
        if (status != GL_NO_ERROR)
            return Lose(world, status == GL_GUILTY_CONTEXT_RESET
                                   ? "the GPU was reset by this program's drawing"
                                   : "the GPU was reset");
    }
}

void GlRenderer::OnFrameEnd(World& /*world*/) {
    if (_lost) return;
    if (_gl->linkedThisFrame) {
        _gl->linkedThisFrame = false;
        // Mesa keeps the GLSL compiler's built-in functions, some 6 MB, until told they may go; the
        // next program to link (rare after a scene's first frames) makes them again in a few
        // milliseconds. What they held goes back to the system at once, not at the heap's whim.
        if (_gl->canReleaseCompiler) glReleaseShaderCompiler();
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }
    if (_captureRequested) {
        _captureRequested = false;
        const WindowSize size = _window.DrawableSize();
        ImageData image;
        image.width = size.width;
        image.height = size.height;
        image.rgba.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
        // GL's rows go up from the bottom.
        const std::size_t row = static_cast<std::size_t>(size.width) * 4;
        for (int y = 0; y < size.height / 2; ++y)
            std::swap_ranges(
                image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)),
                image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y + 1)),
                image.rgba.begin() +
                    static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(size.height - 1 - y)));
        _captured = std::move(image);
    }
    _window.Present();
    // Assets that went this frame take their GPU copies with them.
    for (auto it = _gl->meshes.begin(); it != _gl->meshes.end();) {
        if (it->first.kind == MeshSource::Kind::Model && !object_table::IsAlive(it->first.model)) {
            DeleteMesh(it->second);
            it = _gl->meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _gl->textures.begin(); it != _gl->textures.end();) {
        if (!object_table::IsAlive(it->first.owner)) {
            glDeleteTextures(1, &it->second);
            it = _gl->textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _gl->uiTextures.begin(); it != _gl->uiTextures.end();) {
        if (!object_table::IsAlive(it->second.first)) {
            glDeleteTextures(1, &it->second.second.texture);
            it = _gl->uiTextures.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t GlRenderer::DrawUiList(const UiDrawList& list) {
    if (_lost || list.quads.empty()) return 0;
    Gl& gl = *_gl;
    // Compiled when first needed: a run that shows no UI spends nothing on it.
    if (!gl.ui && !gl.uiBroken) {
        try {
            gl.ui = Program(gl.gles, "UI", shaders::kUiVertex, shaders::kUiFragment);
            gl.linkedThisFrame = true;
        } catch (const std::exception& e) {
            gl.uiBroken = true;
            log::Error(nullptr, "The UI cannot be drawn: {}", e.what());
        }
    }
    if (!gl.ui) return 0;
    const WindowSize drawable = _window.DrawableSize();
    if (drawable.width <= 0 || drawable.height <= 0 || !(list.screenWidth > 0.0f && list.screenHeight > 0.0f))
        return 0;
    std::size_t drawCalls = list.modelPasses.empty() ? 0 : DrawModelPasses(list);
    // A quad at alpha 0 changes no pixel, yet a software renderer would shade every one it covers:
    // a full-screen one (an invisible surface taking taps) costs as much as the 3D pass's ground.
    gl.uiShown.clear();
    for (const UiQuad& quad : list.quads)
        if (quad.color.a > 0.0f) gl.uiShown.push_back(&quad);
    if (gl.uiShown.empty()) return drawCalls;
    // Six corners a quad (two triangles), in the list's order: what is later is drawn over.
    gl.uiVertices.clear();
    gl.uiVertices.reserve(gl.uiShown.size() * 6);
    for (const UiQuad* shown : gl.uiShown) {
        const UiQuad& quad = *shown;
        const glm::vec4 effects{quad.effects.greyscale, quad.effects.shineStrength,
                                quad.effects.shinePosition, quad.effects.shineWidth};
        // A picture drawn here has its rows from the bottom, as GL draws them.
        const bool flip = !quad.texture.rendered.IsNull();
        for (const std::size_t corner : {0, 1, 2, 0, 2, 3}) {
            glm::vec2 uv = quad.uvs[corner];
            if (flip) uv.y = 1.0f - uv.y;
            gl.uiVertices.push_back(
                {glm::vec4(quad.corners[corner], uv), quad.color, quad.clip, effects,
                 glm::vec4(DepthValue(quad.depths[int(corner)], View()), 0.0f, 0.0f, 0.0f)});
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable.width, drawable.height);
    // World-space quads are tested against the 3D pass's depth, and leave it as it was.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, gl.uiBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl.uiVertices.size() * sizeof(UiVertex)),
                 gl.uiVertices.data(), GL_STREAM_DRAW);
    gl.ui.Use();
    gl.ui.Set("u_screen", glm::vec2(list.screenWidth, list.screenHeight));
    gl.ui.Set("u_texture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(gl.uiVao);
    // One draw a run of quads with the same texture, and either all in the world or none.
    const auto inWorld = [](const UiQuad& quad) { return quad.depths != glm::vec4(0.0f); };
    const std::vector<const UiQuad*>& quads = gl.uiShown;
    for (std::size_t first = 0; first < quads.size();) {
        std::size_t end = first + 1;
        while (end < quads.size() && quads[end]->texture == quads[first]->texture &&
               inWorld(*quads[end]) == inWorld(*quads[first]))
            ++end;
        if (inWorld(*quads[first]))
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        const UiTexture& texture = quads[first]->texture;
        glBindTexture(GL_TEXTURE_2D,
                      texture.filled.IsNull()
                          ? gl.UiTextureFor(texture)
                          : gl.FilledTextureFor(texture.filled, FindFilledTexture(texture.filled)));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first * 6), static_cast<GLsizei>((end - first) * 6));
        ++drawCalls;
        first = end;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    return drawCalls;
}

void GlRenderer::RequestCapture() {
    _captureRequested = true;
}

std::size_t GlRenderer::GpuMeshCount() const {
    return _gl->meshes.size();
}

std::size_t GlRenderer::GpuTextureCount() const {
    return _gl->textures.size() + _gl->filledTextures.size();
}

std::size_t GlRenderer::FilledTextureUploads() const {
    return _gl->filledUploads;
}

void GlRenderer::OnTextureDestroyed(TextureHandle texture) {
    if (const auto found = _gl->filledTextures.find(KeyOf(texture)); found != _gl->filledTextures.end()) {
        if (!_lost) glDeleteTextures(1, &found->second.id);
        _gl->filledTextures.erase(found);
    }
    if (const auto found = _gl->modelTargets.find(KeyOf(texture)); found != _gl->modelTargets.end()) {
        if (!_lost) DeleteModelTarget(found->second);
        _gl->modelTargets.erase(found);
    }
}

std::size_t GlRenderer::DrawModelPasses(const UiDrawList& list) {
    Gl& gl = *_gl;
    const std::size_t before = gl.drawCalls;
    for (const UiModelPass& pass : list.modelPasses) {
        if (pass.width <= 0 || pass.height <= 0) continue;
        const WindowSize size{pass.width, pass.height};
        const GLuint framebuffer =
            ModelFramebuffer(gl.modelTargets[KeyOf(pass.texture)], size.width, size.height);
        if (framebuffer) DrawScene(pass.frame, framebuffer, size, size, SceneBackground::Clear);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return gl.drawCalls - before;
}

void GlRenderer::OnMeshDestroyed(MeshHandle mesh) {
    MeshSource source;
    source.kind = MeshSource::Kind::Created;
    source.created = mesh;
    if (const auto found = _gl->meshes.find(source); found != _gl->meshes.end()) {
        if (!_lost) DeleteMesh(found->second);
        _gl->meshes.erase(found);
    }
}

std::size_t GlRenderer::DrawFrame(const FrameDrawList& frame) {
    if (_lost) return 0;
    Gl& gl = *_gl;
    gl.drawCalls = 0;
    const WindowSize drawable = _window.DrawableSize();
    if (drawable.width <= 0 || drawable.height <= 0) return 0; // minimised
    _renderSize = {std::max(1, static_cast<int>(std::lround(drawable.width * RenderScale()))),
                   std::max(1, static_cast<int>(std::lround(drawable.height * RenderScale())))};
    const GLuint target = gl.SceneTarget(drawable, _renderSize);
    _instancesDrawn = DrawScene(frame, target, _renderSize, drawable, SceneBackground::Sky);
    if (target != 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, _renderSize.width, _renderSize.height, 0, 0, drawable.width, drawable.height,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The smaller picture's depth cannot be stretched onto the window's (OpenGL ES blits depth
        // only at one size): cleared, the window's depth hides no world-space canvas.
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glViewport(0, 0, drawable.width, drawable.height);
    return gl.drawCalls;
}

std::size_t GlRenderer::DrawScene(const FrameDrawList& frame, unsigned target, WindowSize size,
                                  WindowSize shape, SceneBackground background) {
    Gl& gl = *_gl;
    const float aspect = static_cast<float>(shape.width) / static_cast<float>(shape.height);
    const glm::mat4 viewProjection = ProjectionMatrix(frame.camera, aspect) * ViewMatrix(frame.camera);
    const glm::vec3 camera = ToGlm(frame.camera.pose.position);
    const glm::vec3 fog = FogUniform(frame.fog);
    const glm::vec3 fogColor = Rgb(frame.fog.Color);

    const CreatedMeshLookup created = [this](MeshHandle mesh) -> const MeshData* {
        const CreatedMesh* found = FindCreatedMesh(mesh);
        return found ? &found->data : nullptr;
    };
    const bool shadows = frame.sun.present && frame.sun.shadows && frame.sun.shadowDistance > 0.0f;
    const glm::mat4 lightViewProjection =
        shadows ? LightViewProjection(frame.sun, frame.camera, gl.shadowMapSize) : glm::mat4(1.0f);

    // What may be seen of each batch, and what may cast a shadow into the view, in one upload; each
    // batch's mesh made when it is new. Past the fog's end everything is the fog's colour, as the
    // sky behind it is there.
    const Frustum view = FrustumOf(viewProjection);
    const Frustum sunView = FrustumOf(lightViewProjection);
    const glm::vec3 forward = Forward(frame.camera.pose.rotation);
    const auto seen = [&](const BoundingSphere& sphere) {
        return MayBeSeen(view, sphere) &&
               !(frame.fog.Enabled &&
                 glm::dot(sphere.centre - camera, forward) - sphere.radius > frame.fog.End);
    };
    const auto casting = [&](const BoundingSphere& sphere) { return MayBeSeen(sunView, sphere); };
    // A round primitive this small on screen is drawn from its coarse mesh: pixels per metre at a
    // metre's depth, and the radius in pixels below which it is small.
    const float pixelsPerMetre =
        float(shape.height) / (2.0f * std::tan(glm::radians(frame.camera.verticalFovDegrees) / 2.0f));
    constexpr float kSmallRadius = 24.0f;
    const auto small = [&](const BoundingSphere& sphere) {
        return sphere.radius * pixelsPerMetre < kSmallRadius * glm::dot(sphere.centre - camera, forward);
    };
    gl.instances.clear();
    gl.seen.assign(frame.batches.size(), {});
    gl.seenFar.assign(frame.batches.size(), {});
    gl.casting.assign(frame.batches.size(), {});
    gl.batchMeshes.clear();
    gl.coarseMeshes.clear();
    for (std::size_t i = 0; i < frame.batches.size(); ++i) {
        const DrawBatch& batch = frame.batches[i];
        GpuMesh* gpu = gl.MeshFor(batch.key.mesh, created);
        GpuMesh* coarse = gpu;
        if (gpu && batch.key.mesh.kind == MeshSource::Kind::Primitive && IsRound(batch.key.mesh.primitive)) {
            MeshSource coarser = batch.key.mesh;
            coarser.detail = PrimitiveDetail::Coarse;
            coarse = gl.MeshFor(coarser, created);
        }
        gl.batchMeshes.push_back(gpu);
        gl.coarseMeshes.push_back(coarse);
        if (!gpu) continue;
        if (coarse == gpu) {
            gl.seen[i] = gl.Gather(batch, *gpu, seen);
        } else {
            gl.seen[i] =
                gl.Gather(batch, *gpu, [&](const BoundingSphere& s) { return seen(s) && !small(s); });
            gl.seenFar[i] =
                gl.Gather(batch, *gpu, [&](const BoundingSphere& s) { return seen(s) && small(s); });
        }
        if (shadows && batch.key.castsShadows) gl.casting[i] = gl.Gather(batch, *gpu, casting);
    }
    std::size_t instancesDrawn = 0;
    for (std::size_t i = 0; i < frame.batches.size(); ++i)
        instancesDrawn += gl.seen[i].count + gl.seenFar[i].count;
    glBindBuffer(GL_ARRAY_BUFFER, gl.instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl.instances.size() * sizeof(DrawInstance)),
                 gl.instances.data(), GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    // The sun's shadow map: back faces, so that a lit front face is never behind its own depth.
    if (shadows) {
        glBindFramebuffer(GL_FRAMEBUFFER, gl.shadowFramebuffer);
        glViewport(0, 0, gl.shadowMapSize, gl.shadowMapSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glCullFace(GL_FRONT);
        gl.shadow.Use();
        gl.shadow.Set("u_viewProjection", lightViewProjection);
        for (std::size_t i = 0; i < frame.batches.size(); ++i)
            if (gl.coarseMeshes[i]) gl.Draw(gl.casting[i], *gl.coarseMeshes[i]);
        glCullFace(GL_BACK);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, size.width, size.height);
    if (background == SceneBackground::Sky) {
        // The sky's dome covers whatever nothing else does: only depth needs clearing.
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gl.shadowMap);
    glActiveTexture(GL_TEXTURE0);
    // Near batches first, so that what they hide of the far ones is never shaded.
    gl.order.clear();
    for (std::size_t i = 0; i < frame.batches.size(); ++i) {
        float nearest = INFINITY;
        for (const InstanceRange& range : {gl.seen[i], gl.seenFar[i]})
            for (std::size_t k = range.first; k < range.first + range.count; ++k)
                nearest = std::min(nearest, glm::distance(glm::vec3(gl.instances[k].model[3]), camera));
        if (nearest < INFINITY) gl.order.emplace_back(nearest, i);
    }
    std::sort(gl.order.begin(), gl.order.end());
    std::array<bool, shaders::kMeshVariants> prepared{};
    for (const auto& [distance, i] : gl.order) {
        const BatchKey& key = frame.batches[i].key;
        const bool lit = key.shader == MaterialShader::Lit;
        const unsigned variant = (lit ? shaders::kLit : 0u) |
                                 (key.texture.Textured() ? shaders::kTextured : 0u) |
                                 (lit && key.smoothness > 0.0f ? shaders::kSpecular : 0u) |
                                 (lit && shadows ? shaders::kShadowed : 0u);
        Program* const linked = gl.MeshProgram(variant, std::nothrow);
        if (!linked) continue;
        Program& program = *linked;
        program.Use();
        if (!prepared[variant]) {
            prepared[variant] = true;
            program.Set("u_viewProjection", viewProjection);
            program.Set("u_lightViewProjection", lightViewProjection);
            program.Set("u_shadowNormalOffset",
                        shadows ? 1.5f * frame.sun.shadowDistance / gl.shadowMapSize : 0.0f);
            program.Set("u_camera", camera);
            program.Set("u_sunDirection", frame.sun.direction);
            program.Set("u_sunColor", frame.sun.present ? frame.sun.color : glm::vec3(0.0f));
            program.Set("u_shadowColor", frame.sun.shadowColor);
            program.Set("u_ambient", frame.ambient);
            program.Set("u_fogColor", fogColor);
            program.Set("u_fog", fog);
        }
        program.Set("u_smoothness", std::clamp(key.smoothness, 0.0f, 1.0f));
        program.Set("u_tiling", key.tiling);
        if (key.texture.image) {
            glBindTexture(GL_TEXTURE_2D, gl.TextureFor(key.texture));
        } else if (!key.texture.filled.IsNull()) {
            glBindTexture(GL_TEXTURE_2D,
                          gl.FilledTextureFor(key.texture.filled, FindFilledTexture(key.texture.filled)));
        }
        gl.Draw(gl.seen[i], *gl.batchMeshes[i]);
        gl.Draw(gl.seenFar[i], *gl.coarseMeshes[i]);
    }

    if (background == SceneBackground::Sky) DrawSky(frame, viewProjection);
    // What is blended from here on writes no depth.
    glDepthMask(GL_FALSE);

    // Billboards, far ones first, so that each blends over what is behind it.
    if (!frame.billboards.empty()) {
        gl.billboardOrder.clear();
        for (std::size_t i = 0; i < frame.billboards.size(); ++i)
            gl.billboardOrder.emplace_back(glm::dot(ToGlm(frame.billboards[i].position) - camera, forward),
                                           i);
        std::sort(gl.billboardOrder.begin(), gl.billboardOrder.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        gl.billboards.clear();
        for (const auto& [depth, index] : gl.billboardOrder) {
            const Billboard& b = frame.billboards[index];
            gl.billboards.push_back(
                {glm::vec4(ToGlm(b.position), b.pivotX),
                 glm::vec4(b.width, b.height, b.shape == BillboardShape::Rectangle ? 1.0f : 0.0f, 0.0f),
                 glm::vec4(b.color.r, b.color.g, b.color.b, b.color.a)});
        }
        glBindBuffer(GL_ARRAY_BUFFER, gl.billboardBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(gl.billboards.size() * sizeof(BillboardInstance)),
                     gl.billboards.data(), GL_STREAM_DRAW);
        gl.billboard.Use();
        gl.billboard.Set("u_viewProjection", viewProjection);
        gl.billboard.Set("u_cameraRight", Axis(frame.camera.pose.rotation, {1, 0, 0}));
        gl.billboard.Set("u_cameraUp", Axis(frame.camera.pose.rotation, {0, 1, 0}));
        gl.billboard.Set("u_camera", camera);
        gl.billboard.Set("u_fogColor", fogColor);
        gl.billboard.Set("u_fog", fog);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(gl.billboardVao);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(gl.billboards.size()));
        ++gl.drawCalls;
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    return instancesDrawn;
}

void GlRenderer::DrawSky(const FrameDrawList& frame, const glm::mat4& viewProjection) {
    Gl& gl = *_gl;
    const glm::vec3 fog = FogUniform(frame.fog);
    const glm::vec3 fogColor = Rgb(frame.fog.Color);
    const glm::vec3 camera = ToGlm(frame.camera.pose.position);
    // Only where nothing was drawn: it lies at the far plane.
    const MaterialValues& sky = frame.sky;
    const bool gradient = sky.shader == MaterialShader::Sky;
    gl.sky.Use();
    gl.sky.Set("u_viewProjection", viewProjection);
    gl.sky.Set("u_camera", camera);
    gl.sky.Set("u_topColor", Rgb(gradient ? sky.topColor : sky.color));
    gl.sky.Set("u_horizonColor", Rgb(gradient ? sky.horizonColor : sky.color));
    gl.sky.Set("u_bottomColor", Rgb(gradient ? sky.bottomColor : sky.color));
    gl.sky.Set("u_sunDirection", frame.sun.direction);
    gl.sky.Set("u_sunColor", frame.sun.present && gradient ? frame.sun.color : glm::vec3(0.0f));
    gl.sky.Set("u_fogColor", fogColor);
    gl.sky.Set("u_fog", fog);
    glDepthMask(GL_FALSE);
    // Seen from inside.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(gl.skyDome.vao);
    glDrawElements(GL_TRIANGLES, gl.skyDome.indexCount, GL_UNSIGNED_INT, nullptr);
    glEnable(GL_CULL_FACE);
    ++gl.drawCalls;
}

} // namespace rl
