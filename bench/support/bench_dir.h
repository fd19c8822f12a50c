#pragma once
// A fresh folder under TMPDIR for one benchmark, removed afterwards. Path() is empty when it could
// not be made; benchmarks then skip with an error.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace rl::bench {

class BenchDir {
public:
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ridgeline-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) _path = pattern;
    }
    ~BenchDir() {
        std::error_code ignored;
        if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

} // namespace rl::bench
