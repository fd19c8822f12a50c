/*
 * Checks the spelling of content paths, follows them on disk to see that they end inside the
 * content folder, and lists the designer data files below it. Spelling is tested first, without
 * touching the disk; a path that passes is then joined to the root and resolved. The check and the
 * listing both bring the root into canonical form and compare link targets with it. The listing
 * recurses between folder and entry, gathering files and errors in one shared result that is
 * sorted at the end.
 */
#include "engine/assets/content_path.h"

#include "engine/assets/import/importers.h"
#include "engine/assets/value_reader.h"

#include <algorithm>
#include <system_error>

namespace rl {
namespace {

// `target` is canonical, like `realRoot`, so a plain comparison of their parts tells.
bool IsInside(const std::filesystem::path& realRoot, const std::filesystem::path& target) {
    // Compared part by part, not as text: with the root /game/content, a target
    // /game/content2/a.json differs at the third part and is refused, though its text starts with
    // the root's. The root itself counts as inside.
    return std::mismatch(realRoot.begin(), realRoot.end(), target.begin(), target.end()).first ==
           realRoot.end();
}

std::string OutsideProblem(std::string_view path, const std::filesystem::path& target) {
    return "expected a path inside the content folder, found " + Quoted(path) +
           ", which a symbolic link takes to " + Quoted(target.generic_string());
}

// The walk uses only the error-code forms: a folder it cannot read, or a link it cannot follow, is
// one error among the others, never an exception that ends the walk.
struct Walk {
    const std::filesystem::path& root;
    const std::filesystem::path& realRoot;
    ContentListing& listing;

    void Fail(const std::string& path, std::string message) {
        listing.errors.push_back({path.empty() ? root.generic_string() : path, "", std::move(message)});
    }

    void Folder(const std::string& path) {
        std::error_code error;
        std::filesystem::directory_iterator it(path.empty() ? root : ContentFile(root, path), error);
        // An error from opening or from a step ends this folder's loop; the files found before it
        // stay listed.
        for (; !error && it != std::filesystem::directory_iterator(); it.increment(error))
            Entry(*it, (path.empty() ? "" : path + "/") + it->path().filename().generic_string());
        if (error) Fail(path, "cannot read the folder: " + error.message());
    }

    void Entry(const std::filesystem::directory_entry& entry, const std::string& path) {
        std::error_code error;
        // The status of the entry itself, not of what it links to, so that links take the separate
        // route below.
        const std::filesystem::file_status own = entry.symlink_status(error);
        if (error) return Fail(path, "cannot be read: " + error.message());
        // Designer data: JSON files, the files an importer reads and those a module plays.
        const std::string name = entry.path().filename().string();
        const bool listed =
            entry.path().extension() == ".json" || IsImportedPath(name) || FindPlayedFileKind(name);
        if (std::filesystem::is_directory(own)) return Folder(path);
        if (!std::filesystem::is_symlink(own)) {
            if (listed && std::filesystem::is_regular_file(own)) listing.files.push_back(path);
            return;
        }
        // Each link is resolved, whatever its name, so a broken one is reported even when its file
        // would not be listed.
        const std::filesystem::path target = std::filesystem::canonical(entry.path(), error);
        if (error)
            return Fail(path, "expected a symbolic link that can be followed, found one that cannot: " +
                                  error.message());
        if (!IsInside(realRoot, target)) return Fail(path, OutsideProblem(path, target));
        // A link to a folder inside is not walked: its target is walked under its own name, and a
        // link to a folder above it would never end.
        if (listed && std::filesystem::is_regular_file(target, error)) listing.files.push_back(path);
    }
};

} // namespace

std::string ContentPathProblem(std::string_view path) {
    if (path.empty()) return "expected a content path, found an empty string";
    if (path.front() == '/') return "expected a path relative to the content folder, found " + Quoted(path);
    if (path.find('\\') != std::string_view::npos)
        return "expected '/' between folder names, found a backslash in " + Quoted(path);
    // Takes one part a round. "a//b.json" gives an empty second part and "a/" an empty last one,
    // since the search then starts at the end of the text; both are refused.
    std::size_t start = 0;
    while (true) {
        std::size_t end = path.find('/', start);
        std::string_view part =
            path.substr(start, end == std::string_view::npos ? path.size() - start : end - start);
        if (part == "..") return "expected a path inside the content folder, found \"..\" in " + Quoted(path);
        if (part.empty() || part == ".")
            return "expected a folder or file name between each '/', found " + Quoted(path);
        if (end == std::string_view::npos) {
            // The last part needs a dot that is not its final character: "level.json" passes,
            // "level" and "level." do not.
            if (part.find('.') == std::string_view::npos || part.back() == '.')
                return "expected a file name with its extension, found " + Quoted(path);
            return "";
        }
        start = end + 1;
    }
}

std::string ContentPathProblem(const std::filesystem::path& root, std::string_view path) {
    // Spelling comes first because joining an absolute path to the root would drop the root.
    if (std::string problem = ContentPathProblem(path); !problem.empty()) return problem;
    std::error_code error;
    const std::filesystem::path realRoot = std::filesystem::canonical(root, error);
    // Without its folder the file does not exist either, which the caller reports.
    if (error) return "";
    // The weak form resolves the part of the path that exists and keeps the rest, so a missing
    // file passes while a link among its folders is still followed.
    const std::filesystem::path target = std::filesystem::weakly_canonical(ContentFile(root, path), error);
    if (error)
        return "expected a path whose symbolic links can be followed, found " + Quoted(path) + ": " +
               error.message();
    return IsInside(realRoot, target) ? "" : OutsideProblem(path, target);
}

std::string LoadablePathProblem(std::string_view path) {
    std::string problem = ContentPathProblem(path);
    if (problem.empty() && !path.ends_with(".json"))
        problem = "expected a .json content file, found " + Quoted(path);
    return problem;
}

std::string LoadablePathProblem(const std::filesystem::path& root, std::string_view path) {
    // The extension is checked before the disk is read.
    std::string problem = LoadablePathProblem(path);
    return problem.empty() ? ContentPathProblem(root, path) : problem;
}

std::filesystem::path ContentFile(const std::filesystem::path& root, std::string_view path) {
    return root / std::filesystem::path(std::string(path));
}

ContentListing ListContentFiles(const std::filesystem::path& root) {
    ContentListing listing;
    std::error_code error;
    const std::filesystem::path realRoot = std::filesystem::canonical(root, error);
    if (error)
        listing.errors.push_back({root.generic_string(), "", "cannot read the folder: " + error.message()});
    else
        Walk{root, realRoot, listing}.Folder("");
    // Directory order is unspecified, so sorting makes the listing repeatable; the stable sort
    // keeps errors of one file in the order they were found.
    std::sort(listing.files.begin(), listing.files.end());
    std::stable_sort(listing.errors.begin(), listing.errors.end(),
                     [](const ContentError& a, const ContentError& b) { return a.file < b.file; });
    return listing;
}

} // namespace rl
