#pragma once
// Pictures of frames as PNG files (`ridgeline --screenshot FILE`), through stb_image_write.

#include "engine/assets/import/image_import.h"

#include <filesystem>
#include <string>

namespace rl {

// Writes `image` (RGBA rows from the top) to `file`; false, with `error` naming the file, when
// it cannot be written.
bool SavePng(const ImageData& image, const std::filesystem::path& file, std::string& error);

} // namespace rl
