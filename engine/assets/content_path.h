#pragma once
// Content paths: how designer data names files, relative to the content folder, '/'-separated,
// with the extension ("templates/levels/level_01.json"). They stay inside the content folder and
// read the same on every platform, so "..", a leading '/', a backslash and empty or "." parts are
// refused.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

// What is wrong with the spelling of `path` ("expected ..., found ..."), or "" when it is fine.
std::string ContentPathProblem(std::string_view path);

// The same, for a file that is loaded as designer data, which is JSON.
std::string LoadablePathProblem(std::string_view path);

std::filesystem::path ContentFile(const std::filesystem::path& root, std::string_view path);

// Every designer data file under `root` (*.json, and the files an importer reads), as content
// paths, sorted.
std::vector<std::string> ListContentFiles(const std::filesystem::path& root);

} // namespace rl
