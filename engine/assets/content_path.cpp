#include "engine/assets/content_path.h"

#include "engine/assets/import/importers.h"

#include <algorithm>

namespace rl {
namespace {

// Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) about "literal" + std::string.
std::string Quoted(std::string_view text) {
    std::string quoted(1, '"');
    quoted.append(text);
    quoted += '"';
    return quoted;
}

} // namespace

std::string ContentPathProblem(std::string_view path) {
    if (path.empty()) return "expected a content path, found an empty string";
    if (path.front() == '/') return "expected a path relative to the content folder, found " + Quoted(path);
    if (path.find('\\') != std::string_view::npos)
        return "expected '/' between folder names, found a backslash in " + Quoted(path);
    std::size_t start = 0;
    while (true) {
        std::size_t end = path.find('/', start);
        std::string_view part =
            path.substr(start, end == std::string_view::npos ? path.size() - start : end - start);
        if (part == "..") return "expected a path inside the content folder, found \"..\" in " + Quoted(path);
        if (part.empty() || part == ".")
            return "expected a folder or file name between each '/', found " + Quoted(path);
        if (end == std::string_view::npos) {
            if (part.find('.') == std::string_view::npos || part.back() == '.')
                return "expected a file name with its extension, found " + Quoted(path);
            return "";
        }
        start = end + 1;
    }
}

std::string LoadablePathProblem(std::string_view path) {
    std::string problem = ContentPathProblem(path);
    if (problem.empty() && !path.ends_with(".json"))
        problem = "expected a .json content file, found " + Quoted(path);
    return problem;
}

std::filesystem::path ContentFile(const std::filesystem::path& root, std::string_view path) {
    return root / std::filesystem::path(std::string(path));
}

std::vector<std::string> ListContentFiles(const std::filesystem::path& root) {
    std::vector<std::string> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file() &&
            (it->path().extension() == ".json" || IsImportedPath(it->path().filename().string())))
            files.push_back(it->path().lexically_relative(root).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace rl
