#pragma once
// A reference to an asset or template by its path in the content folder, resolved when loaded.

#include <string>

namespace rl {

struct AssetReference {
    std::string path;

    bool IsEmpty() const { return path.empty(); }
    friend bool operator==(const AssetReference&, const AssetReference&) = default;
};

} // namespace rl
