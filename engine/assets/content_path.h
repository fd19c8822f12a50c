#pragma once
// Content paths: how designer data names files, relative to the content folder, '/'-separated,
// with the extension ("templates/levels/level_01.json"). They stay inside the content folder and
// read the same on every platform, so "..", a leading '/', a backslash and empty or "." parts are
// refused; so is a path that a symbolic link takes out of the content folder, which would be ".."
// in disguise. Links that stay inside it are followed.

#include "engine/assets/content_error.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

// What is wrong with the spelling of `path` ("expected ..., found ..."), or "" when it is fine.
std::string ContentPathProblem(std::string_view path);
// The same, and where `path` leads under `root` with its symbolic links followed: out of the
// content folder, or nowhere because the links cannot be followed (a loop). Reads the disk; a file
// that does not exist is not a problem here.
std::string ContentPathProblem(const std::filesystem::path& root, std::string_view path);

// The same two, for a file that is loaded as designer data, which is JSON.
std::string LoadablePathProblem(std::string_view path);
std::string LoadablePathProblem(const std::filesystem::path& root, std::string_view path);

std::filesystem::path ContentFile(const std::filesystem::path& root, std::string_view path);

struct ContentListing {
    std::vector<std::string> files; // content paths, sorted
    // Named by content path (the root by `root` as given): folders that cannot be read, symbolic
    // links that cannot be followed or that lead out of the content folder.
    std::vector<ContentError> errors;
};

// Every designer data file under `root` (*.json, the files an importer reads and those a module
// plays: import/importers.h). Whatever cannot be walked is an error and the walk goes on with
// the rest. A link to a folder inside the content folder is not walked again under its own name.
ContentListing ListContentFiles(const std::filesystem::path& root);

} // namespace rl
