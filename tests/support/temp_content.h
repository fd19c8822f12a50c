#pragma once
// A content folder of its own for one test, removed afterwards.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

namespace rl::test {

class TempContent {
public:
    TempContent() {
        static std::atomic<int> next{0};
        _root = std::filesystem::temp_directory_path() /
                ("ridgeline-content-" + std::to_string(::getpid()) + "-" + std::to_string(next++));
        std::filesystem::create_directories(_root);
    }
    ~TempContent() {
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    const std::filesystem::path& Root() const { return _root; }

    void Write(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories((_root / path).parent_path());
        std::ofstream(_root / path) << text;
    }

    // Copies a folder of files in (the game's own content, say), keeping its layout.
    void CopyFrom(const std::filesystem::path& folder) const {
        std::filesystem::copy(folder, _root, std::filesystem::copy_options::recursive);
    }

private:
    std::filesystem::path _root;
};

} // namespace rl::test
