#pragma once
// The files designer data can refer to besides its own JSON ones, by extension, and the asset
// each importer makes of them:
//
//     .gltf .glb         Model   (model_import.h)
//     .png .jpg .jpeg    Image   (image_import.h)
//     .wav .ogg          Sound, decoded whole, or Music, streamed (sound_import.h)
//     .ttf               Font    (font_import.h)
//
// A reference's type picks the importer when an extension has two: {"asset": "music/theme.ogg"}
// in a Ref<Music> field streams, in a Ref<Sound> field decodes whole. Decoding reads only the
// file (and those a model names) and the importer table, so it runs on the loader's worker thread;
// making the asset from what it decoded is the main thread's part.

#include "engine/core/type_info.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

class Asset;

// Any file an importer reads, a model's buffers and images included.
inline constexpr std::size_t kMaxImportedFileBytes = std::size_t(256) << 20;

struct Importer {
    std::string_view kind; // "an image file", for messages
    std::vector<std::string_view> extensions;
    TypeId type; // the asset it makes
    // Any thread: what the asset will hold, from the file at content path `path` under `root`.
    // Throws ImportError.
    std::shared_ptr<const void> (*decode)(const std::filesystem::path& root, const std::string& path);
    // Any thread: that everything in the file can be read, keeping nothing (`--validate`).
    void (*check)(const std::filesystem::path& root, const std::string& path);
    // Main thread: hands `decoded` to an asset of `type` just made.
    void (*adopt)(Asset& asset, std::shared_ptr<const void> decoded);
};

const std::vector<Importer>& Importers();

// Whether an importer reads files with this path's extension.
bool IsImportedPath(std::string_view path);
// The first importer of the path's extension that makes an asset assignable to `target`, or null.
const Importer* FindImporter(std::string_view path, TypeId target);
// How a path an importer reads is named in messages: "an image file (Image)".
std::string ImportedKindText(std::string_view path);

// Files designer data names by path for a module above this one to play, which no asset imports
// (video clips: engine/video). The module registers each kind with its types, before any world
// reads content; --validate lists such files with the others and checks each with `check`.
struct PlayedFileKind {
    std::vector<std::string_view> extensions;
    // Any thread: that the file at content path `path` under `root` plays, keeping nothing.
    // Throws ImportError.
    void (*check)(const std::filesystem::path& root, const std::string& path);
};

void RegisterPlayedFileKind(PlayedFileKind kind);
// The registered kind of the path's extension, or null.
const PlayedFileKind* FindPlayedFileKind(std::string_view path);

// The bytes of a content file, at most kMaxImportedFileBytes; throws ImportError.
std::vector<uint8_t> ReadImportedFile(const std::filesystem::path& root, const std::string& path);

} // namespace rl
