/*
 * Supplies a clip's bytes for playback, and validates a clip by running that same decoder over its
 * every frame.
 */
#include "engine/video/video_file.h"

#include "engine/assets/content_path.h"
#include "engine/assets/import/import_error.h"
#include "engine/assets/import/importers.h"

#include <memory>
#include <vector>

namespace rl {

VideoFileBytes ReadVideoFile(const std::filesystem::path& root, const std::string& path) {
    if (std::string problem = ContentPathProblem(root, path); !problem.empty()) throw ImportError(problem);
    return std::make_shared<const std::vector<uint8_t>>(ReadImportedFile(root, path));
}

void CheckVideoFile(const std::filesystem::path& root, const std::string& path) {
    VideoDecoder decoder(ReadVideoFile(root, path));
    std::vector<uint8_t> rgba(std::size_t(decoder.Width()) * std::size_t(decoder.Height()) * 4);
    // Runs at least once, since the constructor has decoded the first frame ahead; one buffer
    // serves throughout, as the decoder refuses a frame of another size.
    while (decoder.NextFrameTime()) {
        decoder.Advance();
        decoder.ConvertCurrent(rgba);
    }
}

void RegisterVideoFiles() {
    RegisterPlayedFileKind({{".mkv", ".webm"}, &CheckVideoFile});
}

} // namespace rl
