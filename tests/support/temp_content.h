#pragma once
// A content folder of its own for one test, removed afterwards.

#include "tests/support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace rl::test {

class TempContent {
public:
    const std::filesystem::path& Root() const { return _folder.Path(); }

    void Write(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories((Root() / path).parent_path());
        std::ofstream(Root() / path) << text;
    }

    // Copies a folder of files in (the game's own content, say), keeping its layout.
    void CopyFrom(const std::filesystem::path& folder) const {
        std::filesystem::copy(folder, Root(), std::filesystem::copy_options::recursive);
    }

private:
    TempDir _folder;
};

} // namespace rl::test
