/*
 * Turns the bytes of a glTF file, text or binary, into ModelData, with tinygltf doing the parsing
 * between two rounds of checks. DecodeModel first checks sizes, the binary container and the
 * declared buffer lengths, then runs tinygltf with callbacks that reach other files and decode
 * images. The callbacks share one ModelLoad, which collects file bytes, decoded images and the
 * problems they meet, to be thrown after tinygltf returns. ModelBuilder then walks the parsed
 * model and copies out materials and meshes, checking indices and byte ranges before following
 * them. Errors carry a JSON pointer to the faulty part where one is known.
 */
#include "engine/assets/import/model_import.h"

#include "engine/assets/import/file_bytes.h"
#include "engine/assets/import/import_error.h"
#include "engine/core/escape_for_display.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>

namespace rl {
namespace {

// Everything a model reads (the file itself, its buffers and images) together.
constexpr uint64_t kMaxModelBytes = uint64_t(256) << 20;
// Compared with a little-endian read, so the low byte 0x67, "g", is the first in the file. The
// chunk types below are compared the same way.
constexpr uint32_t kGlbMagic = 0x46546C67; // "glTF"
constexpr uint32_t kJsonChunk = 0x4E4F534A;
constexpr uint32_t kBinChunk = 0x004E4942;

// tinygltf's error text can run over several lines, and a message has room for one. Text that is
// empty or starts with a line break gives the fallback.
std::string FirstLine(const std::string& text) {
    const std::string line = text.substr(0, text.find('\n'));
    return line.empty() ? "no reason given" : line;
}

// A content path from a '/'-separated one that may hold "." and ".." parts, as tinygltf joins the
// model's folder and a uri.
std::optional<std::string> ResolveContentPath(std::string_view joined) {
    // Absolute paths, backslashes and colons are refused outright, so neither a drive letter nor a
    // URI scheme can be taken for a folder inside the content.
    if (joined.empty() || joined.front() == '/' || joined.find('\\') != std::string_view::npos ||
        joined.find(':') != std::string_view::npos)
        return std::nullopt;
    std::vector<std::string_view> parts;
    // Parts are kept as a stack: "models/../tex/./a.png" pushes "models", pops it, pushes "tex",
    // skips "." and ends as "tex/a.png". The bound is <= so that a trailing slash yields one last
    // empty part and is refused, as "a//b" is.
    for (std::size_t start = 0; start <= joined.size();) {
        const std::size_t end = std::min(joined.find('/', start), joined.size());
        const std::string_view part = joined.substr(start, end - start);
        if (part.empty()) return std::nullopt;
        if (part == "..") {
            // A ".." with nothing left to pop would climb out of the content folder.
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    // Something like "a/.." names the content folder itself, not a file.
    if (parts.empty()) return std::nullopt;
    std::string path;
    for (std::string_view part : parts)
        path.append(path.empty() ? "" : "/").append(part);
    return path;
}

std::string FolderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? "" : std::string(path.substr(0, slash));
}

// [SECTION] What tinygltf reads through us

struct ModelLoad {
    // Held by reference, so the caller's reader must outlive the load.
    const ContentFileReader& read;
    tinygltf::Model model;
    // Counts the model file and the files it names, each once however often it is named.
    uint64_t bytesRead = 0;
    std::map<std::string, std::vector<uint8_t>> files; // found by FileExists, taken by ReadWholeFile
    std::string fileProblem;                           // the first file that could not be had
    std::map<int, ImageData> images;
    int64_t imagePixels = 0;
    std::optional<ImportError> failure; // thrown once tinygltf has returned
};

// Only the first problem is kept, as later ones may merely follow from it.
void NoteFileProblem(ModelLoad& load, std::string problem) {
    if (load.fileProblem.empty()) load.fileProblem = std::move(problem);
}

// tinygltf looks for a file the model names first in the folder it is given, then in "."; the
// folder it is given starts with this, so that the second place, which would be the content
// folder's top whatever the model's folder, is never taken.
constexpr std::string_view kFolderMark = "@/";

// For a model in "models", a texture "a.png" arrives as "@/models/a.png" and comes out as
// "models/a.png". The mark is cut off before resolving, so a ".." cannot pop it and pass for a
// path inside the content.
std::optional<std::string> ContentPathOf(std::string_view joined) {
    if (!joined.starts_with(kFolderMark)) return std::nullopt;
    return ResolveContentPath(joined.substr(kFolderMark.size()));
}

// Does the real reading, not just a test: the bytes go into load.files, where ReadWholeFile picks
// them up. Answering false is all tinygltf can be told, so the reason is kept in load.fileProblem.
bool FileExists(const std::string& joined, void* user) {
    auto& load = *static_cast<ModelLoad*>(user);
    // This is the lookup in ".", which is expected to fail and so leaves no problem noted.
    if (!joined.starts_with(kFolderMark)) return false;
    const std::optional<std::string> path = ContentPathOf(joined);
    if (!path) {
        NoteFileProblem(load, "expected the files a model names inside the content folder, found " +
                                  Quoted(joined.substr(kFolderMark.size())));
        return false;
    }
    // Already read and counted, so naming a file again does not bring the model nearer its limit.
    if (load.files.count(*path)) return true;
    std::optional<std::vector<uint8_t>> bytes;
    try {
        bytes = load.read(*path);
    } catch (const ImportError& e) {
        NoteFileProblem(load, "expected the file " + Quoted(*path) +
                                  " the model names to be readable: " + e.what());
        return false;
    }
    if (!bytes) {
        NoteFileProblem(load, "expected the file " + Quoted(*path) + " the model names, found no such file");
        return false;
    }
    // The total started at the model file's own size: a model of 200 MiB naming a buffer of 60 MiB
    // reaches 260 MiB and is refused. The bytes are then dropped, so ReadWholeFile cannot find
    // them.
    load.bytesRead += bytes->size();
    if (load.bytesRead > kMaxModelBytes) {
        NoteFileProblem(load, "expected a model and the files it names to hold at most " +
                                  std::to_string(kMaxModelBytes) + " bytes, found more with " +
                                  Quoted(*path));
        return false;
    }
    load.files.emplace(*path, std::move(*bytes));
    return true;
}

// The path is left as it is, since the mark must still be in front when FileExists and
// ReadWholeFile get it.
std::string ExpandFilePath(const std::string& path, void*) {
    return path;
}

// Reads nothing from disk: it relies on FileExists having been asked for the same path before, and
// fails otherwise.
bool ReadWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& joined, void* user) {
    auto& load = *static_cast<ModelLoad*>(user);
    const std::optional<std::string> path = ContentPathOf(joined);
    auto it = path ? load.files.find(*path) : load.files.end();
    if (it == load.files.end()) {
        if (err) *err += "no such file";
        return false;
    }
    *out = it->second; // a buffer or image named twice is read once, copied for each
    return true;
}

bool WriteWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "importing writes no files";
    return false;
}

// Decodes with the engine's own DecodeImage and keeps the result in load.images under the image's
// index; the tinygltf::Image itself is left unfilled, so ModelBuilder takes pixels from that map.
bool LoadImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
               const unsigned char* bytes, int size, void* user) {
    auto& load = *static_cast<ModelLoad*>(user);
    const std::string pointer = "/images/" + std::to_string(index);
    // Keeps the message with its pointer to the image; DecodeModel throws it in preference to the
    // text tinygltf makes of a false answer.
    auto fail = [&](const std::string& message) {
        load.failure.emplace(message, pointer);
        if (err) *err += message;
        return false;
    };
    if (image->bufferView >= 0) {
        // tinygltf checked the view's and buffer's indices, not that the view lies in its buffer.
        const tinygltf::BufferView& view = load.model.bufferViews[std::size_t(image->bufferView)];
        const std::size_t bufferSize = load.model.buffers[std::size_t(view.buffer)].data.size();
        // The offset is tested first so that the subtraction cannot wrap. With a buffer of 100
        // bytes, an offset of 90 leaves 10, so a length of 20 is refused before `bytes` is read.
        // The last two tests catch a view length that did not survive the conversion to int.
        if (view.byteOffset > bufferSize || view.byteLength > bufferSize - view.byteOffset || size < 0 ||
            std::size_t(size) != view.byteLength)
            return fail("expected the image's buffer view inside its buffer of " +
                        std::to_string(bufferSize) + " bytes, found bytes " +
                        std::to_string(view.byteOffset) + " to " +
                        std::to_string(view.byteOffset + view.byteLength));
    }
    try {
        // Images that do not come from a buffer view skip the check above, so a negative size is
        // turned into an empty span here instead of a huge one.
        ImageData decoded = DecodeImage({bytes, std::size_t(std::max(size, 0))});
        // Widened before multiplying, so the product is taken in 64 bits. The sum runs over all
        // the model's images, because many of acceptable size could together still take too much
        // memory.
        load.imagePixels += int64_t(decoded.width) * decoded.height;
        if (load.imagePixels > kMaxImagePixels)
            return fail("expected the images of a model to hold at most " + std::to_string(kMaxImagePixels) +
                        " pixels in all, found more");
        load.images[index] = std::move(decoded);
    } catch (const ImportError& e) {
        return fail(e.what());
    }
    return true;
}

// [SECTION] Checks before tinygltf sees the file

// The JSON of a .glb, after checking the container: tinygltf reads up to 8 bytes past the end of a
// file whose binary chunk claims the last bytes.
std::span<const uint8_t> GlbJson(std::span<const uint8_t> file) {
    // The layout is fixed: a 12-byte header of magic, version and length, then chunks, each with a
    // 4-byte length and a 4-byte type before its data. The first chunk's data therefore starts at
    // 20.
    const FileBytes bytes(file);
    const uint32_t version = bytes.U32LE(4, "the glTF binary version");
    if (version != 2) throw ImportError("expected glTF binary version 2, found " + std::to_string(version));
    const uint32_t length = bytes.U32LE(8, "the glTF binary length");
    // Equality is required, so both a cut-off file and one with extra bytes at the end are
    // refused.
    if (length != file.size())
        throw ImportError("expected the glTF binary's declared length " + std::to_string(length) +
                          " to be its size, found " + std::to_string(file.size()) + " bytes");
    const uint64_t jsonLength = bytes.U32LE(12, "the JSON chunk length");
    if (bytes.U32LE(16, "the JSON chunk type") != kJsonChunk)
        throw ImportError("expected the JSON chunk first, found another chunk type");
    std::span<const uint8_t> json = bytes.Span(20, jsonLength, "the JSON chunk");
    // Held in 64 bits, so a chunk length near the 32-bit limit cannot wrap. With 24 bytes of JSON
    // the next chunk's length is at 44, its type at 48 and its data at 52. If `next` is the file's
    // size there is no binary chunk, which is allowed.
    const uint64_t next = 20 + jsonLength;
    if (next < file.size()) {
        const uint64_t binLength = bytes.U32LE(next, "the binary chunk length");
        if (bytes.U32LE(next + 4, "the binary chunk type") != kBinChunk)
            throw ImportError("expected the binary chunk second, found another chunk type");
        bytes.Span(next + 8, binLength, "the binary chunk");
    }
    return json;
}

// tinygltf copies each buffer's bytes, so buffers declared many times over could take any amount
// of memory: their declared lengths are added up first.
void CheckDeclaredBuffers(std::span<const uint8_t> json) {
    nlohmann::json document;
    try {
        // The JSON is parsed once here just for the lengths and again by tinygltf, so that the sum
        // is known before any buffer is copied.
        document = nlohmann::json::parse(json.begin(), json.end());
    } catch (const nlohmann::json::exception& e) {
        throw ImportError(std::string("unreadable glTF JSON: ") + e.what());
    }
    if (!document.is_object() || !document.contains("buffers")) return;
    const nlohmann::json& buffers = document["buffers"];
    if (!buffers.is_array()) return; // tinygltf refuses it
    uint64_t declared = 0;
    for (const nlohmann::json& buffer : buffers) {
        if (!buffer.is_object() || !buffer.contains("byteLength") ||
            !buffer["byteLength"].is_number_unsigned())
            continue; // tinygltf refuses these too
        // Each length is cut to one byte over the limit before adding, which still trips the test
        // but keeps the sum from wrapping. A declared length of 2^64-1 counts as 268435457 and is
        // refused at once; two buffers of 200 MiB are refused at the second.
        declared += std::min<uint64_t>(buffer["byteLength"].get<uint64_t>(), kMaxModelBytes + 1);
        if (declared > kMaxModelBytes)
            throw ImportError("expected buffers of at most " + std::to_string(kMaxModelBytes) +
                                  " bytes in all, found more declared",
                              "/buffers");
    }
}

// [SECTION] From tinygltf's model to ours, checking every index and range

template <class T>
std::string Below(const char* what, const std::vector<T>& list, int found) {
    return "expected " + std::string(what) + " index below " + std::to_string(list.size()) + ", found " +
           std::to_string(found);
}

// Whether `count` bytes from `offset` lie within `size`, without adding the two, as that sum could
// wrap and look small. Fits(90, 20, 100) compares 20 with the 10 left and is false.
bool Fits(uint64_t offset, uint64_t count, uint64_t size) {
    return offset <= size && count <= size - offset;
}

// The elements of an accessor, where they lie in its buffer.
struct Elements {
    // Points into tinygltf's buffer and is valid only while that model lives. Null when count is
    // 0.
    const uint8_t* first = nullptr;
    // Bytes from one element's start to the next, at least the element's size; larger when
    // attributes are interleaved.
    std::size_t stride = 0;
    std::size_t count = 0;
    int componentType = 0;
    int type = 0;
};

// Good for one Build: it moves the decoded images out of the ModelLoad and its own result out at
// the end, and the vertex and index totals are never reset.
class ModelBuilder {
public:
    explicit ModelBuilder(ModelLoad& load)
        : _model(load.model)
        , _load(load) {}

    ModelData Build() {
        // Images are added in tinygltf's order with none left out, because baseColorImage is an
        // index into this same list.
        for (std::size_t i = 0; i < _model.images.size(); ++i) {
            auto it = _load.images.find(int(i));
            // tinygltf can report success although an image's file was not found, so the noted
            // file problem is raised here at the latest.
            if (it == _load.images.end())
                throw ImportError(_load.fileProblem.empty() ? "expected the image's data, found none"
                                                            : _load.fileProblem,
                                  "/images/" + std::to_string(i));
            _out.images.push_back(std::move(it->second));
        }
        for (std::size_t i = 0; i < _model.materials.size(); ++i)
            _out.materials.push_back(BuildMaterial(_model.materials[i], "/materials/" + std::to_string(i)));
        for (std::size_t m = 0; m < _model.meshes.size(); ++m) {
            const tinygltf::Mesh& mesh = _model.meshes[m];
            // Each primitive becomes a mesh of its own, since a material belongs to a primitive: a
            // glTF mesh with three primitives gives three meshes of the same name.
            for (std::size_t p = 0; p < mesh.primitives.size(); ++p)
                _out.meshes.push_back(
                    BuildMesh(mesh.name, mesh.primitives[p],
                              "/meshes/" + std::to_string(m) + "/primitives/" + std::to_string(p)));
        }
        return std::move(_out);
    }

private:
    ModelMaterial BuildMaterial(const tinygltf::Material& material, const std::string& at) {
        ModelMaterial made;
        made.name = material.name;
        const tinygltf::PbrMetallicRoughness& pbr = material.pbrMetallicRoughness;
        const std::string pbrAt = at + "/pbrMetallicRoughness";
        if (pbr.baseColorFactor.size() != 4)
            throw ImportError("expected 4 numbers, found " + std::to_string(pbr.baseColorFactor.size()),
                              pbrAt + "/baseColorFactor");
        for (int c = 0; c < 4; ++c)
            made.baseColor[c] = Finite(pbr.baseColorFactor[std::size_t(c)], pbrAt + "/baseColorFactor");
        made.metallic = Finite(pbr.metallicFactor, pbrAt + "/metallicFactor");
        made.roughness = Finite(pbr.roughnessFactor, pbrAt + "/roughnessFactor");
        // A material names a texture and the texture names an image, so two indices are followed:
        // texture 1 with source 3 sets baseColorImage to 3. A negative texture index means none
        // and leaves the default, but a texture without a source is refused.
        const int texture = pbr.baseColorTexture.index;
        if (texture >= 0) {
            if (std::size_t(texture) >= _model.textures.size())
                throw ImportError(Below("a texture", _model.textures, texture),
                                  pbrAt + "/baseColorTexture/index");
            const int source = _model.textures[std::size_t(texture)].source;
            if (source < 0 || std::size_t(source) >= _model.images.size())
                throw ImportError(Below("an image", _model.images, source),
                                  "/textures/" + std::to_string(texture) + "/source");
            made.baseColorImage = source;
        }
        return made;
    }

    static float Finite(double value, const std::string& at) {
        // The bound of 1e30 is well below the largest float, about 3.4e38, so the conversion
        // cannot overflow. A double such as 1e39 is finite yet would not fit.
        if (!std::isfinite(value) || std::fabs(value) > 1e30)
            throw ImportError("expected a finite number, found " + std::to_string(value), at);
        return static_cast<float>(value);
    }

    ModelMesh BuildMesh(const std::string& name, const tinygltf::Primitive& primitive,
                        const std::string& at) {
        if (primitive.mode != TINYGLTF_MODE_TRIANGLES)
            throw ImportError("expected triangles (mode 4), found mode " + std::to_string(primitive.mode),
                              at + "/mode");
        // -1 stands for no material and is passed on as it is.
        if (primitive.material < -1 || primitive.material >= int(_model.materials.size()))
            throw ImportError(Below("a material", _model.materials, primitive.material), at + "/material");
        ModelMesh mesh;
        mesh.name = name;
        mesh.material = primitive.material;

        auto position = primitive.attributes.find("POSITION");
        if (position == primitive.attributes.end())
            throw ImportError("expected a POSITION attribute, found none", at + "/attributes");
        const Elements positions = Attribute(position->second, "POSITION", TINYGLTF_TYPE_VEC3, at);
        // Counted before the vertices are allocated, and over all meshes, because many primitives
        // may point at one accessor and each gets its own copy.
        AddUp(_vertices, positions.count, kMaxModelVertices, "vertices", at);
        mesh.vertices.resize(positions.count);
        ReadFloats(
            positions, 3, [&](std::size_t i) { return &mesh.vertices[i].position[0]; }, at);
        // Normals and texture coordinates are optional; without them the vertices keep the values
        // they were created with.
        if (auto normal = primitive.attributes.find("NORMAL"); normal != primitive.attributes.end()) {
            const Elements normals = Attribute(normal->second, "NORMAL", TINYGLTF_TYPE_VEC3, at);
            // Has to come before ReadFloats, which writes to mesh.vertices[i] for each element:
            // more normals than positions would run past the end of the vertices.
            SameCount(normals, positions, "NORMAL", at);
            ReadFloats(
                normals, 3, [&](std::size_t i) { return &mesh.vertices[i].normal[0]; }, at);
        }
        if (auto uv = primitive.attributes.find("TEXCOORD_0"); uv != primitive.attributes.end()) {
            const Elements uvs = Attribute(uv->second, "TEXCOORD_0", TINYGLTF_TYPE_VEC2, at);
            SameCount(uvs, positions, "TEXCOORD_0", at);
            ReadFloats(
                uvs, 2, [&](std::size_t i) { return &mesh.vertices[i].uv[0]; }, at);
        }

        if (primitive.indices >= 0) {
            ReadIndices(primitive.indices, mesh, at);
        } else {
            // Without indices the vertices are taken in order, three to a triangle. These are not
            // added to _indices, as their number equals the vertices already counted.
            mesh.indices.resize(mesh.vertices.size());
            for (std::size_t i = 0; i < mesh.indices.size(); ++i)
                mesh.indices[i] = static_cast<uint32_t>(i);
        }
        // Seven indices would leave one over after two triangles. None at all passes and gives an
        // empty mesh.
        if (mesh.indices.size() % 3)
            throw ImportError("expected three indices a triangle, found " +
                                  std::to_string(mesh.indices.size()),
                              primitive.indices >= 0 ? at + "/indices" : at + "/attributes/POSITION");
        return mesh;
    }

    Elements Attribute(int accessor, const char* name, int type, const std::string& at) {
        const std::string where = at + "/attributes/" + name;
        Elements elements = Find(accessor, where);
        // Beyond choosing the format, this makes an element as large as what ReadFloats copies, so
        // the range Find checked covers each copy. Texture coordinates stored as normalised
        // integers are refused.
        if (elements.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || elements.type != type)
            throw ImportError(std::string("expected ") + name + " as floats of " +
                                  (type == TINYGLTF_TYPE_VEC3 ? "3" : "2") + " components",
                              "/accessors/" + std::to_string(accessor));
        return elements;
    }

    // Counts `added` more of what a model holds in all, up to `limit`.
    static void AddUp(std::size_t& total, std::size_t added, std::size_t limit, const char* what,
                      const std::string& at) {
        total += added;
        if (total > limit)
            throw ImportError(
                "expected at most " + std::to_string(limit) + " " + what + " in a model, found more", at);
    }

    static void SameCount(const Elements& elements, const Elements& positions, const char* name,
                          const std::string& at) {
        // The counts must be equal, not just large enough: fewer would leave some vertices without
        // a value.
        if (elements.count != positions.count)
            throw ImportError(std::string("expected ") + name + " for each of the " +
                                  std::to_string(positions.count) + " positions, found " +
                                  std::to_string(elements.count),
                              at + "/attributes/" + name);
    }

    template <class Into>
    static void ReadFloats(const Elements& elements, int components, Into into, const std::string& at) {
        for (std::size_t i = 0; i < elements.count; ++i) {
            float* out = into(i);
            // Copied rather than read through a float pointer, because the offsets and stride in
            // the file need not be aligned for floats.
            std::memcpy(out, elements.first + i * elements.stride, sizeof(float) * std::size_t(components));
            for (int c = 0; c < components; ++c)
                if (!std::isfinite(out[c]))
                    throw ImportError(
                        "expected finite numbers, found another at element " + std::to_string(i), at);
        }
    }

    // The mesh's vertices must be in place already, since each index is checked against their
    // number.
    void ReadIndices(int accessor, ModelMesh& mesh, const std::string& at) {
        const Elements elements = Find(accessor, at + "/indices");
        const std::string where = "/accessors/" + std::to_string(accessor);
        // Stays 0 for a component type that cannot be an index, which the test after the switch
        // refuses.
        std::size_t size = 0;
        switch (elements.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            size = 1;
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            size = 2;
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            size = 4;
            break;
        default:
            break;
        }
        if (elements.type != TINYGLTF_TYPE_SCALAR || size == 0)
            throw ImportError("expected indices as unsigned bytes, shorts or ints, one each", where);
        AddUp(_indices, elements.count, kMaxModelIndices, "indices", where);
        mesh.indices.resize(elements.count);
        for (std::size_t i = 0; i < elements.count; ++i) {
            const uint8_t* element = elements.first + i * elements.stride;
            uint32_t index = 0;
            // Puts the little-endian bytes together whatever their number or alignment: 0x34 then
            // 0x12 gives 0x1234, or 4660.
            for (std::size_t b = 0; b < size; ++b)
                index |= uint32_t(element[b]) << (8 * b);
            // A single index at or past the vertex count refuses the model, so users of the mesh
            // can follow its indices without checking.
            if (index >= mesh.vertices.size())
                throw ImportError("expected vertex indices below " + std::to_string(mesh.vertices.size()) +
                                      ", found " + std::to_string(index) + " at element " + std::to_string(i),
                                  where);
            mesh.indices[i] = index;
        }
    }

    // The accessor `index` named at `at`, with its view and buffer, all checked.
    Elements Find(int index, const std::string& at) {
        if (index < 0 || std::size_t(index) >= _model.accessors.size())
            throw ImportError(Below("an accessor", _model.accessors, index), at);
        const tinygltf::Accessor& accessor = _model.accessors[std::size_t(index)];
        const std::string where = "/accessors/" + std::to_string(index);
        // Sparse values replace some elements of the base data, and the readers here go straight
        // through one buffer, so they would miss them.
        if (accessor.sparse.isSparse)
            throw ImportError("expected an accessor without sparse values", where + "/sparse");
        if (accessor.bufferView < 0 || std::size_t(accessor.bufferView) >= _model.bufferViews.size())
            throw ImportError(Below("a buffer view", _model.bufferViews, accessor.bufferView),
                              where + "/bufferView");
        const tinygltf::BufferView& view = _model.bufferViews[std::size_t(accessor.bufferView)];
        const std::string viewAt = "/bufferViews/" + std::to_string(accessor.bufferView);
        if (view.buffer < 0 || std::size_t(view.buffer) >= _model.buffers.size())
            throw ImportError(Below("a buffer", _model.buffers, view.buffer), viewAt + "/buffer");
        const std::vector<unsigned char>& buffer = _model.buffers[std::size_t(view.buffer)].data;
        // The accessor is later checked only against its view, so the view must first be shown to
        // lie in its buffer.
        if (!Fits(view.byteOffset, view.byteLength, buffer.size()))
            throw ImportError("expected the view inside its buffer of " + std::to_string(buffer.size()) +
                                  " bytes, found bytes " + std::to_string(view.byteOffset) + " to " +
                                  std::to_string(uint64_t(view.byteOffset) + view.byteLength),
                              viewAt);
        const int32_t componentSize = tinygltf::GetComponentSizeInBytes(uint32_t(accessor.componentType));
        const int32_t components = tinygltf::GetNumComponentsInType(uint32_t(accessor.type));
        // tinygltf answers with a negative number for a type it does not know, which would turn
        // into a huge size once unsigned.
        if (componentSize <= 0 || components <= 0)
            throw ImportError("expected a known component type and element type", where);
        const uint64_t elementSize = uint64_t(componentSize) * uint64_t(components);
        // A byteStride of 0 means the elements are packed with no gaps: floats of three components
        // are then 4 * 3 = 12 bytes apart.
        const uint64_t stride = view.byteStride ? view.byteStride : elementSize;
        if (stride < elementSize)
            throw ImportError("expected a stride of at least the element's " + std::to_string(elementSize) +
                                  " bytes, found " + std::to_string(stride),
                              viewAt + "/byteStride");
        Elements elements{nullptr, std::size_t(stride), accessor.count, accessor.componentType,
                          accessor.type};
        // Also keeps count - 1 below from wrapping.
        if (accessor.count == 0) return elements;
        // The last element's end, computed so that nothing can wrap.
        const uint64_t count = accessor.count;
        // The division bounds the product before it is computed. Take a view of 100 bytes, stride
        // 16, elements of 12 and offset 0: six elements start their last at 80 and fit, while a
        // seventh would start at 96 with 4 bytes left. The last element needs only its own size,
        // not a whole stride.
        if (accessor.byteOffset > view.byteLength || count - 1 > view.byteLength / stride ||
            !Fits(uint64_t(accessor.byteOffset) + (count - 1) * stride, elementSize, view.byteLength))
            throw ImportError("expected the accessor's " + std::to_string(count) +
                                  " elements inside its view of " + std::to_string(view.byteLength) +
                                  " bytes, found them reaching past it",
                              where);
        elements.first = buffer.data() + view.byteOffset + accessor.byteOffset;
        return elements;
    }

    const tinygltf::Model& _model;
    ModelLoad& _load;
    ModelData _out;
    // Running totals over all meshes, compared with the model-wide limits in AddUp.
    std::size_t _vertices = 0;
    std::size_t _indices = 0;
};

} // namespace

ModelData DecodeModel(std::span<const uint8_t> file, std::string_view path, const ContentFileReader& read) {
    // Besides bounding memory, this lets the size be cast to unsigned below without loss.
    if (file.size() > kMaxModelBytes)
        throw ImportError("expected a model file of at most " + std::to_string(kMaxModelBytes) +
                          " bytes, found " + std::to_string(file.size()));
    // The first bytes decide, not the extension. A file shorter than four bytes cannot hold the
    // magic and is treated as JSON text, which then fails to parse if it is none.
    const bool binary = FileBytes(file).Holds(0, 4) && FileBytes(file).U32LE(0, "") == kGlbMagic;
    CheckDeclaredBuffers(binary ? GlbJson(file) : file);

    // bytesRead starts at the model file's size, so the files it names share what is left of the
    // limit.
    ModelLoad load{read, {}, file.size(), {}, {}, {}, 0, std::nullopt};
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&LoadImage, &load);
    // The callbacks get the address of `load`, which has to stay in place until the loader has
    // returned.
    loader.SetFsCallbacks({&FileExists, &ExpandFilePath, &ReadWholeFile, &WriteWholeFile, &load});
    const std::string folder = std::string(kFolderMark) + FolderOf(path);
    std::string error, warning;
    bool loaded = false;
    try {
        loaded = binary ? loader.LoadBinaryFromMemory(&load.model, &error, &warning, file.data(),
                                                      static_cast<unsigned>(file.size()), folder)
                        : loader.LoadASCIIFromString(&load.model, &error, &warning,
                                                     reinterpret_cast<const char*>(file.data()),
                                                     static_cast<unsigned>(file.size()), folder);
    } catch (const std::exception& e) {
        throw ImportError(std::string("unreadable glTF: ") + e.what());
    }
    // The most precise reason comes first: an image failure with its pointer, then the first file
    // problem, and only then tinygltf's own text. A file problem noted during a successful load is
    // left for Build to raise if an image is missing.
    if (load.failure) throw *load.failure;
    if (!loaded)
        throw ImportError(load.fileProblem.empty() ? "unreadable glTF: " + FirstLine(error)
                                                   : load.fileProblem);
    return ModelBuilder(load).Build();
}

} // namespace rl
