#pragma once
// A clip's file in the content folder: read whole, off the main thread, for a clip to decode from
// memory, and checked frame by frame for --validate. Clips come as Matroska (.mkv) or
// WebM (.webm) files.

#include "engine/video/video_decoder.h"

#include <filesystem>
#include <string>

namespace rl {

// Any thread. Throws ImportError for a path that leaves the content folder, a file that cannot
// be read or one larger than the importers' limit.
VideoFileBytes ReadVideoFile(const std::filesystem::path& root, const std::string& path);

// Any thread: that every frame of the clip decodes and converts, keeping nothing. Throws
// ImportError at the first that does not.
void CheckVideoFile(const std::filesystem::path& root, const std::string& path);

// The clips' extensions, for --validate (PlayedFileKind, engine/assets/import/importers.h).
void RegisterVideoFiles();

} // namespace rl
