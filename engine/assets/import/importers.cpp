/*
 * Matches a content path's extension against a fixed table of importers and, apart from it, a list
 * of played file kinds filled at run time. A table row carries three function pointers: decode
 * reads a file into type-erased shared data, check proves it readable and drops the result, and
 * adopt casts that data back and hands it to an asset. The file bytes come through
 * ReadImportedFile, which enforces the size limit. The erased pointer carries no type of its own,
 * so data from one row's decode may go only to the same row's adopt.
 */
#include "engine/assets/import/importers.h"

#include "engine/assets/content_path.h"
#include "engine/assets/import/import_error.h"
#include "engine/assets/import/imported_assets.h"

#include <fstream>

namespace rl {
namespace {

// The result keeps its dot, as the tables do, and its case, so "a.PNG" does not match ".png". A
// dot in a folder name does not count: in "v1.2/readme" the dot at 2 comes before the slash at 4,
// giving an empty extension.
std::string_view Extension(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return path.substr(dot);
}

bool HasExtension(const std::vector<std::string_view>& extensions, std::string_view path) {
    const std::string_view extension = Extension(path);
    for (std::string_view known : extensions)
        if (extension == known) return true;
    return false;
}

bool Reads(const Importer& importer, std::string_view path) {
    return HasExtension(importer.extensions, path);
}

// Built on first use, so a module can register from its own start-up code whatever the order of
// static initialisation. Nothing here locks, so registration has to be over before other threads
// look kinds up.
std::vector<PlayedFileKind>& PlayedFileKinds() {
    static std::vector<PlayedFileKind> kinds;
    return kinds;
}

template <class A>
void Adopt(Asset& asset, std::shared_ptr<const void> decoded) {
    // Both casts are unchecked: the asset must be an A and `decoded` must point to A's DataType,
    // which holds when both come from the same row of Importers().
    ImportAccess::SetData(static_cast<A&>(asset),
                          std::static_pointer_cast<const typename A::DataType>(std::move(decoded)));
}

template <class D>
std::shared_ptr<const void> Shared(D made) {
    // The shared_ptr remembers how to destroy a D even once it is held as const void, so dropping
    // it unadopted still frees everything.
    return std::make_shared<const D>(std::move(made));
}

std::shared_ptr<const void> DecodeModelFile(const std::filesystem::path& root, const std::string& path) {
    // A missing file, or a folder, gives nullopt, while one that exists but is too large or
    // unreadable throws from ReadImportedFile. The model importer words the two cases differently.
    auto neighbour = [&root](const std::string& named) -> std::optional<std::vector<uint8_t>> {
        std::error_code error;
        if (!std::filesystem::is_regular_file(ContentFile(root, named), error)) return std::nullopt;
        return ReadImportedFile(root, named);
    };
    return Shared(DecodeModel(ReadImportedFile(root, path), path, neighbour));
}

std::shared_ptr<const void> DecodeImageFile(const std::filesystem::path& root, const std::string& path) {
    return Shared(DecodeImage(ReadImportedFile(root, path)));
}

std::shared_ptr<const void> DecodeSoundFile(const std::filesystem::path& root, const std::string& path) {
    return Shared(DecodeSound(ReadImportedFile(root, path)));
}

std::shared_ptr<const void> OpenMusicFile(const std::filesystem::path& root, const std::string& path) {
    return Shared(OpenMusic(ReadImportedFile(root, path)));
}

std::shared_ptr<const void> DecodeFontFile(const std::filesystem::path& root, const std::string& path) {
    return SharedFontData(ReadImportedFile(root, path));
}

// A sound checked as music is: every packet decoded, a chunk at a time, whatever its length.
void CheckAudioFile(const std::filesystem::path& root, const std::string& path) {
    CheckMusic(std::make_shared<const std::vector<uint8_t>>(ReadImportedFile(root, path)));
}

template <auto Decode>
void CheckByDecoding(const std::filesystem::path& root, const std::string& path) {
    (void)Decode(root, path);
}

} // namespace

const std::vector<Importer>& Importers() {
    // Order matters where rows share an extension: FindImporter takes the first that fits, so a
    // target both Sound and Music can be assigned to gets Sound. The table is never changed, so
    // pointers into it stay valid.
    static const std::vector<Importer> importers{
        {"a model file",
         {".gltf", ".glb"},
         TypeOf<Model>(),
         &DecodeModelFile,
         &CheckByDecoding<&DecodeModelFile>,
         &Adopt<Model>},
        {"an image file",
         {".png", ".jpg", ".jpeg"},
         TypeOf<Image>(),
         &DecodeImageFile,
         &CheckByDecoding<&DecodeImageFile>,
         &Adopt<Image>},
        {"a sound file", {".wav", ".ogg"}, TypeOf<Sound>(), &DecodeSoundFile, &CheckAudioFile, &Adopt<Sound>},
        {"a sound file", {".wav", ".ogg"}, TypeOf<Music>(), &OpenMusicFile, &CheckAudioFile, &Adopt<Music>},
        {"a font file",
         {".ttf"},
         TypeOf<Font>(),
         &DecodeFontFile,
         &CheckByDecoding<&DecodeFontFile>,
         &Adopt<Font>},
    };
    return importers;
}

bool IsImportedPath(std::string_view path) {
    for (const Importer& importer : Importers())
        if (Reads(importer, path)) return true;
    return false;
}

const Importer* FindImporter(std::string_view path, TypeId target) {
    for (const Importer& importer : Importers())
        if (Reads(importer, path) && IsAssignable(importer.type, target)) return &importer;
    return nullptr;
}

// Rows sharing an extension must share their kind text, since the last match's is kept while the
// type names are joined with " or ". A path no importer reads would give " ()", so callers check
// IsImportedPath first.
std::string ImportedKindText(std::string_view path) {
    std::string kind;
    std::string types;
    for (const Importer& importer : Importers()) {
        if (!Reads(importer, path)) continue;
        kind = importer.kind;
        types += (types.empty() ? "" : " or ") + importer.type->name;
    }
    return kind + " (" + types + ")";
}

void RegisterPlayedFileKind(PlayedFileKind kind) {
    PlayedFileKinds().push_back(std::move(kind));
}

// The first kind registered for an extension wins. The pointer lasts only until the next
// registration, which may move the list's elements.
const PlayedFileKind* FindPlayedFileKind(std::string_view path) {
    for (const PlayedFileKind& kind : PlayedFileKinds())
        if (HasExtension(kind.extensions, path)) return &kind;
    return nullptr;
}

std::vector<uint8_t> ReadImportedFile(const std::filesystem::path& root, const std::string& path) {
    const std::filesystem::path file = ContentFile(root, path);
    std::error_code error;
    // The size is checked before the buffer is allocated, so a huge file costs no memory.
    const auto size = std::filesystem::file_size(file, error);
    if (error) throw ImportError("no such file, or it cannot be read: " + error.message());
    if (size > kMaxImportedFileBytes)
        throw ImportError("expected a file of at most " + std::to_string(kMaxImportedFileBytes) +
                          " bytes, found " + std::to_string(size));
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    // A failed open shows up here too, because reading from a stream that did not open fails even
    // for zero bytes. A file that shrank since its size was taken also fails rather than leaving a
    // tail of zeros.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        throw ImportError("the file cannot be read");
    return bytes;
}

} // namespace rl
