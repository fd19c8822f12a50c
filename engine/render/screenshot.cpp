/*
 * Turns an RGBA image into a PNG on disk and reports failure as a false return with a message.
 */
#include "engine/render/screenshot.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstring>

namespace rl {

bool SavePng(const ImageData& image, const std::filesystem::path& file, std::string& error) {
    if (image.width <= 0 || image.height <= 0) {
        error = "there is no picture to write to " + file.string();
        return false;
    }
    // Cleared first, so that a nonzero value after a failed write is not left over from earlier.
    errno = 0;
    if (stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0)
        return true;
    error = "cannot write " + file.string() +
            (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
}

} // namespace rl
