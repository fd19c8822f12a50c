#pragma once
// Game code's own word for a body or a collider ("Player", "Coin", "Finish"): set in code or as
// `_tag` in designer data, compared by the game; the engine does not read it.

#include <string>
#include <string_view>
#include <utility>

namespace rl {

class Tagged {
public:
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

protected:
    ~Tagged() = default;
    std::string _tag;
};

} // namespace rl
