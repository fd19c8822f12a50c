/*
 * Reads a model file or stream in blocks and stops as soon as the size limit is known to be
 * passed.
 */
#include "game/persistence/model_file.h"

#include "engine/serialization/serialization_limits.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

namespace rl {

std::string ReadAtMost(std::istream& in, std::string_view what) {
    std::string bytes;
    char buffer[16384];
    while (in && bytes.size() <= kMaxFileBytes) {
        // The last block is cut to end one byte past the limit: with exactly kMaxFileBytes read,
        // wanted is 1, and getting that byte makes the size check below throw.
        const std::size_t wanted = std::min(sizeof buffer, kMaxFileBytes + 1 - bytes.size());
        in.read(buffer, static_cast<std::streamsize>(wanted));
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    RequireFileWithinLimit(what, bytes.size());
    return bytes;
}

std::optional<std::string> ReadModelFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // Copied at once, since later calls may overwrite errno.
        const int error = errno;
        if (error == ENOENT) return std::nullopt;
        throw std::system_error(error, std::generic_category(), "cannot open " + path.string());
    }
    std::string bytes = ReadAtMost(file, path.string());
    if (file.bad()) throw std::system_error(errno, std::generic_category(), "cannot read " + path.string());
    return bytes;
}

} // namespace rl
