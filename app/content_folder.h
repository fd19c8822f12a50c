#pragma once
// Where the game finds its designer data when --content does not say. Installed, the content is
// beside the executable (<prefix>/bin/ridgeline reads <prefix>/share/ridgeline/content), wherever
// the prefix is and whatever the working folder. The executable the build made, which has no
// installed content beside it, reads the source tree's; an installed copy never does, so that a
// game installed from a build tree still plays what was installed with it.

#include <filesystem>
#include <optional>
#include <vector>

namespace rl {

struct ContentPlaces {
    std::filesystem::path installed;     // relative to the executable's folder
    std::filesystem::path buildFolder;   // where the build puts the executable
    std::filesystem::path sourceContent; // the source tree's content, for that executable only
};

struct ContentSearch {
    std::optional<std::filesystem::path> found;
    std::vector<std::filesystem::path> looked; // in order, the found one last
};

// The first of the places that is a folder, for the executable at `executable`.
ContentSearch FindContentFolder(const std::filesystem::path& executable, const ContentPlaces& places);

// The places this build was made with (the install layout, its build and source trees).
ContentPlaces BuiltContentPlaces();

// The running executable's content folder; when there is none, an error naming every place looked
// in, and how to give one, is logged.
std::optional<std::filesystem::path> DefaultContentFolder();

} // namespace rl
