#pragma once
// A content folder of its own for one test, removed afterwards.

#include "tests/support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace rl::test {

class TempContent {
public:
    const std::filesystem::path& Root() const { return _folder.Path(); }

    void Write(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories((Root() / path).parent_path());
        std::ofstream(Root() / path) << text;
    }

    // Replaces the first `from` in a file of the folder; std::logic_error when it has none, so a
    // test cannot go on with the file it meant to break intact.
    void Replace(const std::string& path, const std::string& from, const std::string& to) const {
        std::ifstream file(Root() / path);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::size_t at = text.find(from);
        if (at == std::string::npos) throw std::logic_error(path + " has no " + from);
        Write(path, text.replace(at, from.size(), to));
    }

    // Copies a folder of files in (the game's own content, say), keeping its layout.
    void CopyFrom(const std::filesystem::path& folder) const {
        std::filesystem::copy(folder, Root(), std::filesystem::copy_options::recursive);
    }

private:
    TempDir _folder;
};

} // namespace rl::test
