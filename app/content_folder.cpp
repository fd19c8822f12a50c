/*
 * Locates the content folder from the path of the running executable. Candidates are tried in
 * order, and each one tried is remembered so that a failure can list them.
 */
#include "app/content_folder.h"

#include "engine/core/log.h"

#include <string>
#include <system_error>

namespace rl {
namespace {

// Compares the folders on disk, not their spelling, so links to one folder match. A folder that
// does not exist counts as different.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

} // namespace

ContentSearch FindContentFolder(const std::filesystem::path& executable, const ContentPlaces& places) {
    const std::filesystem::path folder = executable.parent_path();
    // Normalizing is purely textual: "/opt/bin/../share" becomes "/opt/share".
    std::vector<std::filesystem::path> candidates{(folder / places.installed).lexically_normal()};
    // Added second, so installed content wins where both exist.
    if (SameFolder(folder, places.buildFolder)) candidates.push_back(places.sourceContent);
    ContentSearch search;
    for (const std::filesystem::path& candidate : candidates) {
        search.looked.push_back(candidate);
        // With an error code, an unreadable candidate is passed over instead of throwing.
        std::error_code error;
        if (std::filesystem::is_directory(candidate, error)) {
            search.found = candidate;
            break;
        }
    }
    return search;
}

ContentPlaces BuiltContentPlaces() {
    return {RIDGELINE_INSTALLED_CONTENT, RIDGELINE_BUILD_FOLDER, RIDGELINE_SOURCE_CONTENT};
}

std::optional<std::filesystem::path> DefaultContentFolder() {
    std::error_code unknown;
    // On Linux this link names the running executable, whatever the working folder or the command
    // typed.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", unknown);
    if (unknown) {
        log::Error(nullptr,
                   "Cannot tell where the ridgeline executable is ({}), so not where its content is: "
                   "give the content folder with --content DIR.",
                   unknown.message());
        return std::nullopt;
    }
    const ContentSearch search = FindContentFolder(executable, BuiltContentPlaces());
    if (search.found) return search.found;
    std::string looked;
    for (const std::filesystem::path& place : search.looked)
        looked += (looked.empty() ? "" : ", then ") + place.string();
    log::Error(
        nullptr,
        "The game cannot start: it found no content folder (looked for {}); give one with --content DIR.",
        looked);
    return std::nullopt;
}

} // namespace rl
